// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QList>

class QWidget;
class RecordsWindow;

// The records windows that exist, shown or not: the top-level windows named Form2.
QList<RecordsWindow *> Form2Windows();

// Closes a window as the player does and lets Qt destroy it, as the event loop would a moment later;
// whether the window took the close.
bool CloseByPlayer(QWidget *window);
