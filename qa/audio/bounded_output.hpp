#pragma once
// A client opened by a test at once, then put behind BackgroundOpenedOutput as the program puts
// every output, so that the bound on deciding a tone's hearing, the decision signal and the
// closing line's cause work as in a run.

#include <functional>
#include <memory>

#include "console/audio/background_opened_output.hpp"

namespace zelvoria {

// `open` gets the signal to raise on each decision; nullptr when it opened nothing.
inline std::unique_ptr<SoundOutput> Bounded(
    const RunClock& clock, const std::function<std::unique_ptr<SoundOutput>(std::shared_ptr<const WakeSignal>)>& open) {
    auto decided = std::make_shared<const WakeSignal>();
    std::unique_ptr<SoundOutput> opened = open(decided);
    if (opened == nullptr) return nullptr;
    // The opener is copyable, as std::function needs: it hands over the output it holds, once.
    auto held = std::make_shared<std::unique_ptr<SoundOutput>>(std::move(opened));
    return std::make_unique<BackgroundOpenedOutput>(
        clock, [held](std::shared_ptr<const WakeSignal>) { return std::move(*held); }, decided);
}

}  // namespace zelvoria
