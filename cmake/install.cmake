# SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
# SPDX-License-Identifier: MIT
# The installation is one application folder, shared by both programs:
#
#   PREFIX/tessmir  PREFIX/vorlek  PREFIX/rek-writer  PREFIX/rek/rek.log
#
# (component games), and under the same prefix the desktop integration (component desktop):
# share/applications, share/icons/hicolor and share/metainfo. The portable archive holds the
# application folder only, since the desktop files name the programs by the path they are installed to.
# The Debian package has a layout and a component of its own (cmake/debian.cmake).

# The installed programs never look into the build tree: its RPATH, if any, is stripped on installation.
# They keep a path only to a Qt outside the system's library folders; Debian's Qt lies in them, so the
# programs carry no RPATH at all and need no environment variable to find it.
set_target_properties(tessmir vorlek rek-writer PROPERTIES INSTALL_RPATH "" INSTALL_RPATH_USE_LINK_PATH ON)
install(TARGETS tessmir vorlek RUNTIME DESTINATION . COMPONENT games)
# The log's writer stands beside the games: its score folder is the rek beside it. Installed here it runs
# as the player who owns the folder, without privilege.
install(TARGETS rek-writer RUNTIME DESTINATION . COMPONENT games)

# The log belongs to the installation, empty for a new one. Installing again, an upgrade included, keeps
# the players' records: an existing rek.log is never touched.
install(CODE "
    set(LOG_DIR \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/rek\")
    if(EXISTS \"\${LOG_DIR}/rek.log\")
        message(STATUS \"Keeping: \${LOG_DIR}/rek.log\")
    else()
        message(STATUS \"Installing: \${LOG_DIR}/rek.log (empty)\")
    endif()
    include(\"${PROJECT_SOURCE_DIR}/cmake/createlog.cmake\")"
    COMPONENT games)

add_subdirectory(desktop)

# cpack -G TGZ: the application folder as a portable archive, to unpack anywhere the player can write;
# on Linux, cpack -G DEB: the Debian package. The target package makes both.
set(CPACK_GENERATOR TGZ)
if(CMAKE_SYSTEM_NAME STREQUAL Linux)
    include(cmake/debian.cmake)
    list(APPEND CPACK_GENERATOR DEB)
endif()
set(CPACK_PACKAGE_NAME tessmir-vorlek)
set(CPACK_PACKAGE_VENDOR Dravik)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tessmir and vorlek, two small games that share one records log")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME tessmir-vorlek-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};games;/")
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/;/build[^/]*/")
include(CPack)
