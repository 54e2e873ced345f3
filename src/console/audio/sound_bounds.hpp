#pragma once
// The bounds every client of the sound chain keeps, whatever its sound system; the bound on
// deciding how a tone is heard and the quiet before a pause are every tone sink's
// (kHearingDecisionBound, kQuietBeforePause).

#include <cstddef>
#include <cstdint>

#include "console/pit_time.hpp"

namespace zelvoria {

// How long each client of the chain has to reach a device, from its first call to a stream that
// plays (PipeWire: linked to a sink and streaming; PulseAudio: connected, and the stream ready on a
// sink; ALSA: the PCM started): one that does not is closed and the next client is tried. Two clients that both take it
// still leave the first tone inside the second it may wait for the device (kHearingDecisionBound).
inline constexpr std::int64_t kClientStartBoundNs = 400'000'000;

// The longest the end of a run waits for its last tones to be heard, whatever the sound system
// does; a server that stopped answering is left behind.
inline constexpr std::int64_t kPlayOutBoundNs = 450'000'000;

// The address space the sound system is tried with: its libraries, their threads' stacks and
// pools (a run through PulseAudio reaches 300 MB, most of it reserved, not used). Where less is
// free (a tight `ulimit -v`) the run is silent rather than left to libraries that fault when an
// allocation fails.
inline constexpr std::size_t kSoundAddressSpaceBytes = 64 * 1024 * 1024;

}  // namespace zelvoria
