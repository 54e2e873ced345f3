# The 18-character text shown on row 6 of the menu, fixed when the program is built. A build step
# checks it with the program's own code page table and writes it as generated/maker_notice.hpp;
# a bad notice stops the build there.
set(ZELVORIA_MAKER_NOTICE "Zelvoria Team 2026" CACHE STRING
  "Text of 18 code page 437 characters shown under the menu title")
add_executable(zelvoria_maker_notice src/shell/maker_notice_tool.cpp)
target_link_libraries(zelvoria_maker_notice PRIVATE zelvoria_console)
if(EMSCRIPTEN)
  # Run by Node (the toolchain's emulator) on the real file system.
  target_link_options(zelvoria_maker_notice PRIVATE -sNODERAWFS=1 -sSINGLE_FILE=1)
endif()
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/generated)
set(ZELVORIA_MAKER_NOTICE_HEADER ${CMAKE_CURRENT_BINARY_DIR}/generated/maker_notice.hpp)
add_custom_command(OUTPUT ${ZELVORIA_MAKER_NOTICE_HEADER}
  COMMAND zelvoria_maker_notice ${ZELVORIA_MAKER_NOTICE_HEADER} "${ZELVORIA_MAKER_NOTICE}"
  DEPENDS zelvoria_maker_notice
  COMMENT "Checking the maker notice"
  VERBATIM)
add_custom_target(zelvoria_maker_notice_header DEPENDS ${ZELVORIA_MAKER_NOTICE_HEADER})
