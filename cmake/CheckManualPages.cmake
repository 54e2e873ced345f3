# Fails when groff has anything to say about a manual page (every warning enabled):
#   cmake -DGROFF=<groff> "-DMANUAL_PAGES=<page|page>" -P cmake/CheckManualPages.cmake
cmake_minimum_required(VERSION 3.25)

set(complaints "")
string(REPLACE "|" ";" pages "${MANUAL_PAGES}")
foreach(page IN LISTS pages)
    # -k reads the UTF-8 source, -t runs the tables through tbl, -z discards the output.
    execute_process(COMMAND ${GROFF} -k -t -man -Tutf8 -ww -z ${page}
        ERROR_VARIABLE warnings RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
        string(APPEND complaints "\n${page} (status ${status}):\n${warnings}")
    endif()
endforeach()
if(complaints)
    message(FATAL_ERROR "groff complains:${complaints}")
endif()
