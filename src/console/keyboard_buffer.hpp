#pragma once
// Keys typed but not yet read, oldest first, as the PC keyboard buffer held them: at most 15;
// a key typed into a full buffer is lost. Ctrl+Break is not a key: it only raises a flag.

#include <cstddef>
#include <deque>
#include <optional>

#include "console/key_text.hpp"

namespace zelvoria {

class KeyboardBuffer {
public:
    static constexpr std::size_t kCapacity = 15;

    void Push(KeyText key) {
        if (keys_.size() < kCapacity) keys_.push_back(std::move(key));
    }
    std::optional<KeyText> Pop() {
        if (keys_.empty()) return std::nullopt;
        KeyText key = std::move(keys_.front());
        keys_.pop_front();
        return key;
    }
    bool Empty() const { return keys_.empty(); }
    // Drops every key waiting (a break stays requested).
    void DropKeys() { keys_.clear(); }
    std::size_t Size() const { return keys_.size(); }

    void RequestBreak() { breakRequested_ = true; }
    bool BreakRequested() const { return breakRequested_; }

private:
    std::deque<KeyText> keys_;
    bool breakRequested_ = false;
};

}  // namespace zelvoria
