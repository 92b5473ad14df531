# The installation is one application folder, shared by both programs:
#
#   PREFIX/tessmir  PREFIX/vorlek  PREFIX/rek/rek.log
#
# (component games), and under the same prefix the desktop integration (component desktop):
# share/applications, share/icons/hicolor and share/metainfo. The portable archive holds the
# application folder only, since the desktop files name the programs by the path they are installed to.

# Debian's Qt lies in the system's library path and needs no RPATH. The build tree's RPATH, if any, is
# stripped on installation, and none is set for the installed programs, so they never look into a build
# folder that may be gone.
set_target_properties(tessmir vorlek PROPERTIES INSTALL_RPATH "")
install(TARGETS tessmir vorlek RUNTIME DESTINATION . COMPONENT games)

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

# cpack -G TGZ: the application folder as a portable archive, to unpack anywhere the player can write.
set(CPACK_GENERATOR TGZ)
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
