# The 18-character text shown on row 6 of the menu, fixed when the program is built.
set(ZELVORIA_MAKER_NOTICE "Zelvoria Team 2026" CACHE STRING
  "Text of 18 code page 437 characters shown under the menu title")
# TODO(build helper): check the length in characters and that each is in code page 437.
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/maker_notice.hpp.in
  ${CMAKE_CURRENT_BINARY_DIR}/generated/maker_notice.hpp @ONLY)
