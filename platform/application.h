// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QApplication;
class QWidget;

// Names the application (the title of its message boxes), ties its windows to its desktop file, whose
// id (the file's name without ".desktop") a Wayland compositor takes as the windows' app id to find the
// program's name and icon, makes Qt's own texts speak Russian, and gives its buttons a focus ring that
// can be seen under any palette.
void SetUpApplication(QApplication &app, const QString &title, const QString &desktopFileId);

// Ignores SIGXFSZ, which would otherwise end the program at a write beyond the file-size limit
// (ulimit -f): the write then fails with EFBIG and is reported as any other failure to write.
void IgnoreFileSizeSignal();

// Lets a screen reader that starts after the program reach it. Qt 6.4 joins the accessibility bus only
// when, as that bus comes up or at the start, the bus says that a screen reader runs, and never asks
// again: a screen reader started later finds no trace of the program until it is started anew. So the
// program joins that bus wherever it runs, at the start or as it comes up later; where it never runs,
// nothing changes. Called before the application is made; a setting of the user's own stays as it is.
void KeepAccessibilityBridgeOn();

// Shows a main window and gives its first control the focus. Under X11 a window takes the keyboard
// focus only once it is active, so the control is named explicitly.
void ShowMainWindow(QWidget *window, QWidget *firstControl);
