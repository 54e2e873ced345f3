# The web edition's page beside the manual. With ZELVORIA_WEB_PAGE=ON this build also makes the
# page (as scripts/build-web.sh does, with Emscripten, in web/ under the build tree), and
# `cmake --install` and the Debian package put it in share/zelvoria/. The terminal edition's build
# needs none of it.
option(ZELVORIA_WEB_PAGE "Also build the web edition's page and install it in share/zelvoria" OFF)
if(ZELVORIA_WEB_PAGE)
  set(ZELVORIA_WEB_BUILD_DIR ${CMAKE_CURRENT_BINARY_DIR}/web)
  add_custom_target(zelvoria_web_page ALL
    COMMAND ${CMAKE_COMMAND} -E env JOBS=2 ${PROJECT_SOURCE_DIR}/scripts/build-web.sh ${ZELVORIA_WEB_BUILD_DIR}
    BYPRODUCTS ${ZELVORIA_WEB_BUILD_DIR}/zelvoria.html
    USES_TERMINAL
    COMMENT "Building the web edition's page")
  install(FILES ${ZELVORIA_WEB_BUILD_DIR}/zelvoria.html DESTINATION ${CMAKE_INSTALL_DATADIR}/zelvoria)
endif()
