# Fails unless every place that names the release agrees with project(VERSION):
#   cmake -DPROJECT_VERSION=<x.y.z> -DZELVORIA_EXECUTABLE=<zelvoria> -DCHANGELOG=<CHANGELOG.md>
#         "-DMANUAL_PAGES=<page|page>" -P cmake/CheckVersions.cmake
# The places are the top released section of the changelog, `zelvoria --version` and the .TH
# line of each manual page.
cmake_minimum_required(VERSION 3.25)

set(disagreements "")
macro(_zelvoria_compare where found)
    if(NOT "${found}" STREQUAL "${PROJECT_VERSION}")
        string(APPEND disagreements "\n  ${where}: \"${found}\"")
    endif()
endmacro()

# The first "## [x.y.z]" heading; "## [Unreleased]" does not match.
file(STRINGS ${CHANGELOG} releaseHeadings REGEX "^## \\[[0-9]+\\.[0-9]+\\.[0-9]+\\]")
if(releaseHeadings)
    list(GET releaseHeadings 0 topHeading)
    string(REGEX MATCH "[0-9]+\\.[0-9]+\\.[0-9]+" changelogVersion "${topHeading}")
else()
    set(changelogVersion "(no released version)")
endif()
_zelvoria_compare("${CHANGELOG} top version" "${changelogVersion}")

execute_process(COMMAND ${ZELVORIA_EXECUTABLE} --version
    OUTPUT_VARIABLE versionOutput RESULT_VARIABLE versionStatus)
if(versionStatus EQUAL 0 AND versionOutput MATCHES "^zelvoria ([^\n]+)\n$")
    set(programVersion "${CMAKE_MATCH_1}")
else()
    set(programVersion "(status ${versionStatus}, output \"${versionOutput}\")")
endif()
_zelvoria_compare("zelvoria --version" "${programVersion}")

string(REPLACE "|" ";" pages "${MANUAL_PAGES}")
foreach(page IN LISTS pages)
    file(STRINGS ${page} titleLines REGEX "^\\.TH ")
    set(pageVersion "(no .TH line with \"zelvoria <version>\")")
    if(titleLines MATCHES "\"zelvoria ([^\"]+)\"")
        set(pageVersion "${CMAKE_MATCH_1}")
    endif()
    _zelvoria_compare("${page} .TH" "${pageVersion}")
endforeach()

if(disagreements)
    message(FATAL_ERROR "versions disagree with project version ${PROJECT_VERSION}:${disagreements}")
endif()
message(STATUS "version ${PROJECT_VERSION} everywhere")
