# Tests of what ships: one version everywhere, manual pages that format cleanly, and the install
# tree.
# Lists go to the scripts joined by "|": add_test would split them at ";".
set(_zelvoria_manual_pages
    "${PROJECT_SOURCE_DIR}/docs/man/zelvoria.6|${PROJECT_SOURCE_DIR}/docs/man/zelvoria.en.6")
set(_zelvoria_version_check
    -DZELVORIA_EXECUTABLE=$<TARGET_FILE:zelvoria> -DCHANGELOG=${PROJECT_SOURCE_DIR}/CHANGELOG.md
    "-DMANUAL_PAGES=${_zelvoria_manual_pages}" -P ${PROJECT_SOURCE_DIR}/cmake/CheckVersions.cmake)

add_test(NAME release_versions_agree
    COMMAND ${CMAKE_COMMAND} -DPROJECT_VERSION=${PROJECT_VERSION} ${_zelvoria_version_check})
# The same check given another project version must name all four places.
add_test(NAME release_versions_reject_other_version
    COMMAND ${CMAKE_COMMAND} -DPROJECT_VERSION=${PROJECT_VERSION}.1 ${_zelvoria_version_check})
set_tests_properties(release_versions_reject_other_version PROPERTIES PASS_REGULAR_EXPRESSION
    "top version: \"${PROJECT_VERSION}\".*--version: \"${PROJECT_VERSION}\".*zelvoria\\.6 \\.TH: \"${PROJECT_VERSION}\".*zelvoria\\.en\\.6 \\.TH: \"${PROJECT_VERSION}\"")

find_program(ZELVORIA_GROFF groff)
if(ZELVORIA_GROFF)
    add_test(NAME manual_pages_format_cleanly
        COMMAND ${CMAKE_COMMAND} -DGROFF=${ZELVORIA_GROFF} "-DMANUAL_PAGES=${_zelvoria_manual_pages}"
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckManualPages.cmake)
    set_tests_properties(manual_pages_format_cleanly PROPERTIES LABELS build)
endif()

add_test(NAME install_layout
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
        -DPREFIX=${CMAKE_CURRENT_BINARY_DIR}/install_layout
        "-DWEB_PAGE=$<$<BOOL:${ZELVORIA_WEB_PAGE}>:${ZELVORIA_WEB_BUILD_DIR}/zelvoria.html>"
        -P ${PROJECT_SOURCE_DIR}/cmake/CheckInstallLayout.cmake)
set_tests_properties(release_versions_agree release_versions_reject_other_version install_layout
    PROPERTIES LABELS build)
