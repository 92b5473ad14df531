# SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
# SPDX-License-Identifier: MIT
# Read by cpack once for each generator: the portable archive holds the component games in a folder of
# its own; the Debian package holds the component debian under /usr (cmake/debian.cmake).
if(CPACK_GENERATOR STREQUAL "DEB")
    set(CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_GAMES_DEB_INSTALL_CMAKE_PROJECTS}")
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
    set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/debianfolders.cmake")
endif()
