# Checks one maker notice text without configuring the project:
#   cmake -DZELVORIA_MAKER_NOTICE=<text> -P cmake/CheckMakerNotice.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/MakerNoticeCheck.cmake)
zelvoria_check_maker_notice("${ZELVORIA_MAKER_NOTICE}")
message(STATUS "ZELVORIA_MAKER_NOTICE accepted: \"${ZELVORIA_MAKER_NOTICE}\"")
