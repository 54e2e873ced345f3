# Writes the page's shell with the font subset inside it, as a data URL:
#   cmake -DFONT_BASE64=<subset, base64> -DSHELL_IN=<shell.html.in> -DSHELL=<shell.html> -P embed_font.cmake
file(READ ${FONT_BASE64} ZELVORIA_FONT_DATA)
string(STRIP "${ZELVORIA_FONT_DATA}" ZELVORIA_FONT_DATA)
configure_file(${SHELL_IN} ${SHELL} @ONLY)
