// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>

// How long a caller waits for another program (one that waits for a lock in its turn), and what runs
// meanwhile: a caller with windows repaints them. A wait that lasts longer fails.
struct LockWait {
    std::chrono::milliseconds limit {30000};
    std::function<void()> whileWaiting;
};
