// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "tests/support/runningasroot.h"

#include <unistd.h>

bool RunningAsRoot()
{
    return ::geteuid() == 0;
}
