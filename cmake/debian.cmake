# SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
# SPDX-License-Identifier: MIT
# The Debian package, tessmir-vorlek_VERSION_ARCH.deb, made by CPack's DEB generator from the component
# debian, installed under /usr:
#
#   /usr/lib/games/tessmir-vorlek/{tessmir,vorlek}   the application folder
#   /usr/lib/games/tessmir-vorlek/rek-writer         the log's writer, made root:games 2755 by postinst
#   /usr/lib/games/tessmir-vorlek/rek -> /var/games/tessmir-vorlek, where postinst makes the log, the
#                                                    writer's lock and its spare, root:games
#   /usr/games/{tessmir,vorlek}                      links into the application folder
#   /usr/share/{applications,icons,metainfo}         the desktop integration, Exec naming the link
#   /usr/share/man/man6, /usr/share/doc/tessmir-vorlek, /usr/share/lintian/overrides
#
# Every rule of the component is EXCLUDE_FROM_ALL: a plain "cmake --install" and the portable archive
# never see it. The programs find their folder from the real executable (/proc/self/exe), so a link in
# /usr/games starts them with the records log of the application folder.

set(GAMES_DEB_APP_DIR lib/games/tessmir-vorlek)
set(GAMES_DEB_LOG_DIR /var/games/tessmir-vorlek)
set(deb_source ${PROJECT_SOURCE_DIR}/packaging/debian)
set(deb_build ${CMAKE_BINARY_DIR}/debian)
set(deb COMPONENT debian EXCLUDE_FROM_ALL)

install(TARGETS tessmir vorlek RUNTIME DESTINATION ${GAMES_DEB_APP_DIR} ${deb})
# Packed root:root 755, as a package's files are: postinst gives it the group games and the set-group-id
# bit, so that it is never set-group-id with another group, and leaves it as it is when the administrator
# listed it with dpkg-statoverride.
install(TARGETS rek-writer RUNTIME DESTINATION ${GAMES_DEB_APP_DIR} ${deb})

# The links are made in the build tree and installed as links. The ones in /usr/games stay inside
# /usr and so are relative; rek leaves /usr for /var and so is absolute (Debian Policy 10.5).
file(MAKE_DIRECTORY ${deb_build}/app ${deb_build}/games)
file(CREATE_LINK ${GAMES_DEB_LOG_DIR} ${deb_build}/app/rek SYMBOLIC)
install(FILES ${deb_build}/app/rek DESTINATION ${GAMES_DEB_APP_DIR} ${deb})
foreach(program tessmir vorlek)
    file(CREATE_LINK ../${GAMES_DEB_APP_DIR}/${program} ${deb_build}/games/${program} SYMBOLIC)
    install(FILES ${deb_build}/games/${program} DESTINATION games ${deb})
endforeach()

# Manual pages and the changelog, compressed as Debian wants them: the most, and without the name and
# time of the file, so that two builds of the same sources give the same bytes (gzip -9n).
find_program(GAMES_GZIP gzip REQUIRED)
function(games_deb_gzip source output)
    get_filename_component(name ${output} NAME_WLE)
    add_custom_command(OUTPUT ${deb_build}/${output}
        COMMAND ${CMAKE_COMMAND} -E copy ${source} ${deb_build}/${name}
        COMMAND ${GAMES_GZIP} -9nf ${deb_build}/${name}
        DEPENDS ${source}
        COMMENT "Compressing ${output}")
endfunction()
games_deb_gzip(${deb_source}/tessmir.6 tessmir.6.gz)
games_deb_gzip(${deb_source}/vorlek.6 vorlek.6.gz)
games_deb_gzip(${deb_source}/changelog changelog.Debian.gz)
add_custom_target(debian_docs ALL
    DEPENDS ${deb_build}/tessmir.6.gz ${deb_build}/vorlek.6.gz ${deb_build}/changelog.Debian.gz)
install(FILES ${deb_build}/tessmir.6.gz ${deb_build}/vorlek.6.gz DESTINATION share/man/man6 ${deb})
install(FILES ${deb_build}/changelog.Debian.gz ${deb_source}/copyright
    DESTINATION share/doc/tessmir-vorlek ${deb})
install(FILES ${deb_source}/lintian-overrides DESTINATION share/lintian/overrides
    RENAME tessmir-vorlek ${deb})

# The Debian version is the one of the changelog's first entry, whose upstream part must be the
# project's: so the package and its changelog never disagree.
file(STRINGS ${deb_source}/changelog deb_entry LIMIT_COUNT 1)
if(NOT deb_entry MATCHES "^tessmir-vorlek \\(([^)-]+)-([^)]+)\\)")
    message(FATAL_ERROR "packaging/debian/changelog: no version in its first line: ${deb_entry}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "packaging/debian/changelog starts with ${CMAKE_MATCH_1}, the project is "
        "${PROJECT_VERSION}: add an entry for ${PROJECT_VERSION}")
endif()
set(CPACK_DEBIAN_PACKAGE_RELEASE ${CMAKE_MATCH_2})

set(CPACK_DEBIAN_PACKAGE_NAME tessmir-vorlek)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The tessmir and vorlek developers <dravik@users.noreply.github.com>")
# CPack puts CPACK_PACKAGE_DESCRIPTION_SUMMARY before this text as the synopsis, so the text must not
# repeat it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[
Two small one-player desktop games with Russian texts on screen.
In tessmir, a square is hidden on a board of 6 by 5 squares: move the
cursor over the board and check squares until you find it. In vorlek,
guess a number from 1 to 10000 by the hints smaller and larger.
.
A win asks for the player's name and adds it to one records log that
both games share with every player of the machine, in
/var/games/tessmir-vorlek/rek.log.]=])
# The libraries the programs link, from dpkg-shlibdeps; and what Qt loads at run time: the platform
# plugins (X11), the Wayland plugin, and Qt's Russian texts for the standard buttons.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${deb_source}/postinst ${deb_source}/postrm)
# Maintainer scripts 755 and other control files 644, whatever their modes in the source tree.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# cmake/cpackgenerator.cmake hands these to the DEB generator alone.
set(CPACK_GAMES_DEB_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};debian;/")
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpackgenerator.cmake)
