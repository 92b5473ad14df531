// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

// Whether the test runs as root, which may act as other accounts.
bool RunningAsRoot();

// Runs `body` in a child process as the unprivileged account nobody; its exit code, or -1 when the
// child could not become that account.
int AsNobody(const std::function<int()> &body);
