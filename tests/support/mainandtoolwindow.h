// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

// A main window and a tool window, made fixed as the games make theirs, and shown.
struct MainAndToolWindow {
    MainAndToolWindow();

    QWidget main;
    QWidget tool;
};
