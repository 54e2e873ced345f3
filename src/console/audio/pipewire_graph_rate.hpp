#pragma once
// The rate the PipeWire graph runs at, as its settings metadata states it ("clock.force-rate" when
// set, else "clock.rate"), read before the stream is made so that the stream is made at that rate
// and fixed there: a stream that left its rate open would be renegotiated under its player when
// the graph changes rate, where a fixed one is resampled.

#include <pipewire/pipewire.h>
#include <time.h>

namespace zelvoria {

// Loop thread's lock held. Waits on `thread` until `until` at most; 0 when the daemon does not
// say (no settings metadata, no answer in time).
int ReadGraphRate(pw_thread_loop* thread, pw_core* core, const timespec& until);

}  // namespace zelvoria
