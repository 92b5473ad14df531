// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/endprogram.h"

#include <QApplication>
#include <QWidget>

void EndProgram()
{
    // Hide rather than close: a close event could be refused or run code, and nothing needs saving.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        window->hide();
    QCoreApplication::exit(0);
}
