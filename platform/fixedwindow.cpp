// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/fixedwindow.h"

#include <QWidget>

void MakeFixedWindow(QWidget *window, WindowKind kind, QSize clientSize)
{
    const Qt::WindowFlags type = kind == WindowKind::Tool ? Qt::Tool : Qt::Window;
    window->setWindowFlags(type | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // Qt lets no tool window keep the program running; ours is a window of its own that does.
    window->setAttribute(Qt::WA_QuitOnClose, true);
    window->setFixedSize(clientSize);
}
