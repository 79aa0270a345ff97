# Writes <prefix>/share/applications/corvane.desktop at install time, with Exec
# naming <prefix>/bin/corvane. The path is quoted as the desktop entry format
# asks: inside double quotes " ` $ and \ take a backslash, every backslash is
# then doubled because the value is itself a string, and % is written %%.
set(program "${CMAKE_INSTALL_PREFIX}/bin/corvane")
string(REPLACE "\\" "\\\\" quoted "${program}")
string(REPLACE "\"" "\\\"" quoted "${quoted}")
string(REPLACE "`" "\\`" quoted "${quoted}")
string(REPLACE "$" "\\$" quoted "${quoted}")
string(REPLACE "\\" "\\\\" quoted "\"${quoted}\"")
string(REPLACE "%" "%%" CORVANE_DESKTOP_EXEC "${quoted}")
set(entry "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications/corvane.desktop")
message(STATUS "Installing: ${entry}")
configure_file("${CORVANE_DESKTOP_TEMPLATE}" "${entry}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")
