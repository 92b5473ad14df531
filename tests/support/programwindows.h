// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "platform/fixedwindow.h"

#include <QString>
#include <QWidget>

#include <optional>

// Runs the application's event loop as main() does until the program ends it: its exit code, or
// nothing when it has not ended after a minute, which only a hang takes (it is then ended, so that
// the test can go on).
std::optional<int> RunEventLoop();

// What a program did while the player closed two of its windows in turn, from its event loop.
struct ClosedInTurn {
    // It ran on after the first window had closed, with the second still shown.
    bool ranOnAfterFirst = false;
    // It ended by itself, with status 0, when the second one closed.
    bool endedWithSecond = false;
};

ClosedInTurn CloseInTurn(QWidget &first, QWidget &second);

// What is wrong with a window that should be a fixed window of the kind, or nothing: its client size,
// which the player cannot change, and what it asks of the window system, the kind and the hints that
// MakeFixedWindow gives (its own test lists them).
QString FixedWindowFault(const QWidget &window, WindowKind kind, QSize size);
