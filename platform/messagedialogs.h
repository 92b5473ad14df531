// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "platform/dialogs.h"

#include <QPointer>
#include <QWidget>

// The real boxes: application-modal, no icon, titled with the application's name, and each one a child
// window of the program's main window. The window system then keeps a box over that window and, on
// Wayland, knows whose box it is; the window that happens to be active is no guide, since right after
// one box closes there is none.
class MessageDialogs : public Dialogs
{
public:
    // The main window that every box belongs to; until it is set, or once it is gone, a box has no parent.
    void setOwner(QWidget *mainWindow) { m_owner = mainWindow; }
    // The most characters the prompt's entry takes; a longer answer is cut there, as it is typed or pasted.
    void setLongestAnswer(int characters) { m_longestAnswer = characters; }

    void ShowMessage(const QString &text) override;
    QString AskText(const QString &prompt) override;

private:
    QPointer<QWidget> m_owner;
    // The line edit's own default.
    int m_longestAnswer = 32767;
};
