// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QSize>

class QWidget;

enum class WindowKind {
    Main, // caption bar with icon, system menu and close box; a task-bar entry
    Tool, // small caption with a close box only; no task-bar entry
};

// Makes a top-level window of a fixed client size that the player cannot resize, with neither a
// minimize nor a maximize box; the window system places it.
void MakeFixedWindow(QWidget *window, WindowKind kind, QSize clientSize);
