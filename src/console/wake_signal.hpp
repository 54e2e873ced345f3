#pragma once
// A wake-up one thread raises for another that sleeps in poll: the sound output raises it when it
// has decided when a tone is heard, and the terminal platform's waits watch it. Raising is one
// non-blocking write of a counter (no lock, no allocation), the way the sound libraries' own
// loops signal across threads, so the stream's thread may raise it too. The descriptor is the
// native edition's (an eventfd, native/wake_signal.cpp); the portable tone player only raises it.

namespace zelvoria {

class WakeSignal {
public:
    WakeSignal();
    ~WakeSignal();
    WakeSignal(const WakeSignal&) = delete;
    WakeSignal& operator=(const WakeSignal&) = delete;

    // Readable once raised, until Clear; -1 if no descriptor could be made (raising then does
    // nothing, and a wait ends on its deadline instead).
    int Fd() const { return fd_; }
    void Raise() const noexcept;
    void Clear() const noexcept;

private:
    int fd_ = -1;
};

}  // namespace zelvoria
