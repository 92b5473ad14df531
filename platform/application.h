// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QApplication;
class QWidget;

// Names the application (the title of its message boxes), ties its windows to its desktop file, whose
// id (the file's name without ".desktop") a Wayland compositor takes as the windows' app id to find the
// program's name and icon, and makes Qt's own texts speak Russian.
void SetUpApplication(QApplication &app, const QString &title, const QString &desktopFileId);

// Ignores SIGXFSZ, which would otherwise end the program at a write beyond the file-size limit
// (ulimit -f): the write then fails with EFBIG and is reported as any other failure to write.
void IgnoreFileSizeSignal();

// Shows a main window and gives its first control the focus. Under X11 a window takes the keyboard
// focus only once it is active, so the control is named explicitly.
void ShowMainWindow(QWidget *window, QWidget *firstControl);
