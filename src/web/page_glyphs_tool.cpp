// A build step of the web page: prints the Unicode characters that the 256 codes show, as
// pyftsubset's --unicodes list, so the page's embedded font holds exactly the program's glyphs.

#include <cstdio>

#include "console/cp437.hpp"

int main() {
    for (int code = 0; code < 256; ++code) {
        std::printf("%sU+%04X", code == 0 ? "" : ",", static_cast<unsigned>(zelvoria::Cp437ToUnicode(static_cast<std::uint8_t>(code))));
    }
    std::printf("\n");
    return 0;
}
