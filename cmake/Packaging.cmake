# The Debian package, built by `cpack` in a configured build directory (scripts/make-deb.sh does
# it all). Its version is the project's; dpkg-shlibdeps works out the run-time dependencies from
# the libraries the program is linked with.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zelvoria)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Zelvoria Team")
set(CPACK_PACKAGE_CONTACT "${ZELVORIA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "self-check of reflexes, hearing and sight at a text terminal")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Directories 0755 whatever the umask of whoever builds.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZELVORIA_MAINTAINER}")
# Not "games": Debian keeps that section for programs in /usr/games.
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The sound clients' libraries are loaded at run time, so dpkg-shlibdeps does not see them; the
# program runs silent without them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libpipewire-0.3-0, libpulse0, libasound2")
# The summary line comes from CPACK_PACKAGE_DESCRIPTION_SUMMARY; these are the paragraphs under
# it, in English and in Spanish.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[
Zelvoria is a small self-check for one person at a text terminal, in
Spanish: a reflex test (how fast you answer a bar on the screen or a
tone), a hearing test (a tone rising until you stop hearing it), an eye
chart to read from six metres, and a table of the latest results. It
reproduces a classic PC text-mode program on an 80x25 screen in code page
437 glyphs and the sixteen PC colours, with square-wave tones. The checks
are only a guide and never replace a visit to the doctor.

Autoexamen de reflejos, audición y vista en un terminal de texto: test
de reflejos, test de audición, tabla optométrica y tabla de resultados.
Es solo orientativo y no sustituye la consulta con un médico.]=])

include(CPack)
