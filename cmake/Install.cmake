# What `cmake --install` puts beside the program: the manual pages, gzipped at build time as
# Debian ships them (gzip -9n: no name or time stamp, so the same source gives the same bytes),
# the changelogs and the copyright file.
include(GNUInstallDirs)

find_program(ZELVORIA_GZIP gzip REQUIRED)

# zelvoria_gzip_file(<source> <output .gz>): a build rule that compresses <source> into <output>.
function(zelvoria_gzip_file source output)
    get_filename_component(outputDir ${output} DIRECTORY)
    string(REGEX REPLACE "\\.gz$" "" uncompressed ${output})
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${outputDir}
        COMMAND ${CMAKE_COMMAND} -E copy ${source} ${uncompressed}
        COMMAND ${ZELVORIA_GZIP} -9nf ${uncompressed}
        DEPENDS ${source}
        COMMENT "Compressing ${output}"
        VERBATIM)
endfunction()

# The Spanish page is the program's own language; English is the page man falls back to in every
# other locale, so it goes to man6 and the Spanish one to the es/ tree.
set(ZELVORIA_DOCS_OUT ${CMAKE_CURRENT_BINARY_DIR}/docs)

# A package without a Debian revision keeps the Debian-format changelog as changelog.gz; it points
# to CHANGELOG.md and carries the date of its top release.
set(ZELVORIA_MAINTAINER "Zelvoria Team <zelvoria@example.org>")
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md _zelvoria_releases
    REGEX "^## \\[[0-9]+\\.[0-9]+\\.[0-9]+\\] - [0-9]+-[0-9]+-[0-9]+")
list(GET _zelvoria_releases 0 _zelvoria_top_release)
string(REGEX MATCH "[0-9]+-[0-9]+-[0-9]+$" _zelvoria_release_date "${_zelvoria_top_release}")
execute_process(COMMAND date -u -d ${_zelvoria_release_date} "+%a, %d %b %Y 00:00:00 +0000"
    OUTPUT_VARIABLE ZELVORIA_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
configure_file(${PROJECT_SOURCE_DIR}/docs/debian/changelog.in ${ZELVORIA_DOCS_OUT}/changelog @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
zelvoria_gzip_file(${PROJECT_SOURCE_DIR}/docs/man/zelvoria.en.6 ${ZELVORIA_DOCS_OUT}/man/en/zelvoria.6.gz)
zelvoria_gzip_file(${PROJECT_SOURCE_DIR}/docs/man/zelvoria.6 ${ZELVORIA_DOCS_OUT}/man/es/zelvoria.6.gz)
zelvoria_gzip_file(${PROJECT_SOURCE_DIR}/CHANGELOG.md ${ZELVORIA_DOCS_OUT}/upstream/CHANGELOG.md.gz)
zelvoria_gzip_file(${ZELVORIA_DOCS_OUT}/changelog ${ZELVORIA_DOCS_OUT}/debian/changelog.gz)
add_custom_target(zelvoria_docs ALL DEPENDS
    ${ZELVORIA_DOCS_OUT}/man/en/zelvoria.6.gz
    ${ZELVORIA_DOCS_OUT}/man/es/zelvoria.6.gz
    ${ZELVORIA_DOCS_OUT}/upstream/CHANGELOG.md.gz
    ${ZELVORIA_DOCS_OUT}/debian/changelog.gz)

install(FILES ${ZELVORIA_DOCS_OUT}/man/en/zelvoria.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${ZELVORIA_DOCS_OUT}/man/es/zelvoria.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/es/man6)
install(FILES ${ZELVORIA_DOCS_OUT}/upstream/CHANGELOG.md.gz ${ZELVORIA_DOCS_OUT}/debian/changelog.gz
    ${PROJECT_SOURCE_DIR}/docs/copyright
    DESTINATION ${CMAKE_INSTALL_DOCDIR})
