#pragma once
// The tone timeline played through a PulseAudio server with libpulse's asynchronous API, only when
// the server is PulseAudio itself (PipeWire's pulse server is refused: its timing is too coarse to
// place tones against, and PipeWire's own client is used there).
//
// One mono float stream with a small buffer, written in order from the server's write requests on
// libpulse's threaded main loop; each buffer is rendered by a TonePlayer with the moment its first
// frame reaches the speaker, from the server's timing reports (the earliest of the recent ones: a
// report can only come late, never early). After a few seconds without a tone the stream is
// corked so the process sleeps; the next tone uncorks it.

#include <memory>
#include <string>

#include "console/audio/sound_output.hpp"
#include "console/run_clock.hpp"
#include "console/wake_signal.hpp"

namespace zelvoria {

// The output, or nullptr with `whyNot` set ("PulseAudio: " and the cause, libpulse's own words
// where it has them) when libpulse is not there, no PulseAudio server answers quickly, the server
// is PipeWire's, or the stream cannot be opened. `runClock` must outlive it.
// `decided` is raised whenever a stretch's hearing is decided.
std::unique_ptr<SoundOutput> OpenPulseOutput(const RunClock& runClock, std::shared_ptr<const WakeSignal> decided,
                                             std::string& whyNot);

}  // namespace zelvoria
