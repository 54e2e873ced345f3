#include "shell/wait_key.hpp"

namespace zelvoria {

KeyText WaitKey(Console& console) {
    // The same as calling ReadKey again and again, but asleep between keys.
    for (;;) {
        KeyText key = console.ReadKey();
        if (!key.empty()) return key;
        console.AwaitKey();
    }
}

}  // namespace zelvoria
