// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

// What a check found: whether the "KK" notice is due (the hidden cell is cell 1) and whether the cursor
// stands on the hidden cell.
struct CheckOutcome {
    bool ShowKK = false;
    bool Hit = false;
};
