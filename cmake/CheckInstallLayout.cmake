# Installs the build into a scratch prefix and fails unless the program, the manual pages, the
# changelog and the copyright file are where a Debian system looks for them, the gzipped files
# holding their sources unchanged:
#   cmake -DBUILD_DIR=<build> -DSOURCE_DIR=<source> -DPREFIX=<scratch dir> [-DWEB_PAGE=<built page>]
#         -P cmake/CheckInstallLayout.cmake
# With WEB_PAGE (a build with ZELVORIA_WEB_PAGE=ON), the web page must be in share/zelvoria/ too.
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
    OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed with status ${status}")
endif()

set(problems "")
foreach(file bin/zelvoria share/doc/zelvoria/copyright share/doc/zelvoria/changelog.gz)
    if(NOT EXISTS ${PREFIX}/${file})
        string(APPEND problems "\n  ${file} is missing")
    endif()
endforeach()

if(WEB_PAGE)
    set(installed_page ${PREFIX}/share/zelvoria/zelvoria.html)
    if(NOT EXISTS ${installed_page})
        string(APPEND problems "\n  share/zelvoria/zelvoria.html is missing")
    else()
        file(SHA256 ${installed_page} installed_hash)
        file(SHA256 ${WEB_PAGE} built_hash)
        if(NOT installed_hash STREQUAL built_hash)
            string(APPEND problems "\n  share/zelvoria/zelvoria.html is not the page built")
        endif()
    endif()
endif()

# <installed .gz> and the source it must hold.
set(compressed
    "share/man/man6/zelvoria.6.gz=docs/man/zelvoria.en.6"
    "share/man/es/man6/zelvoria.6.gz=docs/man/zelvoria.6"
    "share/doc/zelvoria/CHANGELOG.md.gz=CHANGELOG.md")
find_program(GZIP gzip REQUIRED)
foreach(pair IN LISTS compressed)
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 installed)
    list(GET pair 1 source)
    if(NOT EXISTS ${PREFIX}/${installed})
        string(APPEND problems "\n  ${installed} is missing")
        continue()
    endif()
    execute_process(COMMAND ${GZIP} -dc ${PREFIX}/${installed}
        OUTPUT_VARIABLE content RESULT_VARIABLE status)
    file(READ ${SOURCE_DIR}/${source} expected)
    if(NOT status EQUAL 0 OR NOT content STREQUAL expected)
        string(APPEND problems "\n  ${installed} does not hold ${source}")
    endif()
endforeach()

if(problems)
    message(FATAL_ERROR "install tree under ${PREFIX} is wrong:${problems}")
endif()
