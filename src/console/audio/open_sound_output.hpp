#pragma once
// The one place that picks how the run makes sound: the first client whose sound system answers,
// opened in the background at the first tone so that no screen waits, or silence when none does
// (its closing line names the last client tried and why it could not be used).

#include <memory>

#include "console/audio/sound_output.hpp"
#include "console/run_clock.hpp"

namespace zelvoria {

// `runClock` must outlive the output.
std::unique_ptr<SoundOutput> OpenSoundOutput(const RunClock& runClock);

}  // namespace zelvoria
