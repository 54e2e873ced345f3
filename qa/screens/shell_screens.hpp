#pragma once
// The opening notice and the options menu as they must appear.

#include <string_view>

#include "expected_screen.hpp"

namespace zelvoria::qa {

ExpectedScreen NoticeScreen();
// The menu with the 18-character maker text on row 6.
ExpectedScreen MenuScreen(std::string_view makerNotice);

}  // namespace zelvoria::qa
