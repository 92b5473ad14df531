// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

// Ends the program at once: every window closes, no further event runs, and the event loop returns 0.
void EndProgram();
