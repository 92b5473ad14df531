# SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
# SPDX-License-Identifier: MIT
# games_hardened(target): the flags of Debian's "hardening=+all" for the release-type builds (Release,
# RelWithDebInfo), from which the Debian package is made: fortified string and memory functions, the
# stack protector, stack clash protection, control-flow protection, a read-only relocation table bound
# at start-up, and position-independent executables. Debian 12's dpkg-buildflags gives all of them but
# the stack clash and control-flow protection, which later releases add; they are written here so that
# every build of ours has the same flags whether dpkg-dev is installed or not.
#
# The sanitizer and fuzz builds keep their own flags: the sanitizers replace the fortified functions
# and the stack checks with their own, and a Debug build has no optimisation for _FORTIFY_SOURCE.
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)

function(games_hardened target)
    if(GAMES_SANITIZE OR GAMES_FUZZ)
        return()
    endif()
    # PIE for executables, PIC for the static libraries they link; CMake adds -pie at the link.
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    set(release "$<CONFIG:Release,RelWithDebInfo>")
    target_compile_definitions(${target} PRIVATE "$<${release}:_FORTIFY_SOURCE=2>")
    target_compile_options(${target} PRIVATE
        "$<${release}:-fstack-protector-strong;-fstack-clash-protection;-fcf-protection>"
        "$<${release}:-Wformat;-Werror=format-security>")
    target_link_options(${target} PRIVATE "$<${release}:-Wl,-z,relro;-Wl,-z,now>")
endfunction()
