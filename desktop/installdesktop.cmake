# SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
# SPDX-License-Identifier: MIT
# Run at install time: writes share/applications/DESKTOP_ID.desktop from DESKTOP_IN, with Exec and
# TryExec naming DESKTOP_PROGRAM in the application folder, the prefix being installed to.

get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
set(program "${prefix}/${DESKTOP_PROGRAM}")

# Exec takes the path as one quoted argument: inside the quotes ", `, $ and \ are escaped with a
# backslash, and % is doubled. Then the value as a whole escapes each backslash once more.
set(argument "${program}")
string(REPLACE "\\" "\\\\" argument "${argument}")
string(REPLACE "\"" "\\\"" argument "${argument}")
string(REPLACE "`" "\\`" argument "${argument}")
string(REPLACE "$" "\\$" argument "${argument}")
string(REPLACE "%" "%%" argument "${argument}")
set(GAMES_EXEC "\"${argument}\"")
string(REPLACE "\\" "\\\\" GAMES_EXEC "${GAMES_EXEC}")
string(REPLACE "\\" "\\\\" GAMES_TRYEXEC "${program}")

set(target "$ENV{DESTDIR}${prefix}/share/applications/${DESKTOP_ID}.desktop")
message(STATUS "Installing: ${target}")
configure_file("${DESKTOP_IN}" "${target}" @ONLY)
