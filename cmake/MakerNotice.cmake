# The 18-character text shown on row 6 of the menu, fixed when the program is built.
set(ZELVORIA_MAKER_NOTICE "Zelvoria Team 2026" CACHE STRING
  "Text of 18 code page 437 characters shown under the menu title")
include(${CMAKE_CURRENT_LIST_DIR}/MakerNoticeCheck.cmake)
zelvoria_check_maker_notice("${ZELVORIA_MAKER_NOTICE}")
zelvoria_cxx_string_body("${ZELVORIA_MAKER_NOTICE}" ZELVORIA_MAKER_NOTICE_LITERAL)
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/maker_notice.hpp.in
  ${CMAKE_CURRENT_BINARY_DIR}/generated/maker_notice.hpp @ONLY)
