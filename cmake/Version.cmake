# The program's version, from project(), as a generated header.
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.hpp.in
  ${CMAKE_CURRENT_BINARY_DIR}/generated/version.hpp @ONLY)
