// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "tests/support/asnobody.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

// Lets a test running as root try code without root's rights, in a forked child whose exit status
// carries the result back.
bool RunningAsRoot()
{
    return ::geteuid() == 0;
}

int AsNobody(const std::function<int()> &body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        // Groups and gid go before the uid, since setuid takes away the right to change them.
        // Status 100 means failure here, so body must not return it.
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(100);
        ::_exit(body());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 100)
        return -1;
    return WEXITSTATUS(status);
}
