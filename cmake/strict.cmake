# SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
# SPDX-License-Identifier: MIT
# games_strict(target): what every target of ours is built with: the one include root, the source tree,
# from which each include of ours names its folder ("platform/dialogs.h"); the strict Qt definitions; the
# warnings; and, in the release-type builds, the hardening flags (cmake/hardening.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/hardening.cmake)

function(games_strict target)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
    target_compile_definitions(${target} PRIVATE
        QT_NO_CAST_FROM_ASCII
        QT_NO_CAST_TO_ASCII
        QT_NO_KEYWORDS
        QT_USE_QSTRINGBUILDER
        QT_NO_FOREACH
        QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    games_hardened(${target})
endfunction()
