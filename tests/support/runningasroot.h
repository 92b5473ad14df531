// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

// Whether the test runs as root, which may act as other accounts.
bool RunningAsRoot();
