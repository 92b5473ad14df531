// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/modalbox.h"

#include <QApplication>
#include <QWidget>

bool HeldByModalBox(const QWidget *control)
{
    const QWidget *box = QApplication::activeModalWidget();
    return box && box != control->window() && !box->isAncestorOf(control);
}
