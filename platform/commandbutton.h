// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QPushButton>
#include <QRect>
#include <QString>

class QWidget;

// A command button as the windows lay them out: never a default button, pressed from the keyboard by
// Space, Return or keypad Enter while it has the focus. Qt presses a button by Return only when it is a
// dialog's default or auto-default button, which these windows have none of. A press through the
// accessibility layer does nothing while a modal box of another window is open.
class CommandButton : public QPushButton
{
    Q_OBJECT

public:
    CommandButton(const QString &caption, QWidget *parent);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    // The accessibility layer's press came while a box of another window was open.
    bool m_pressedUnderBox = false;
};

// A command button named, placed, and spoken by a screen reader as `spoken`, or as its caption where the
// caption is a word.
QPushButton *MakeCommandButton(
    QWidget *parent, const QString &name, const QString &caption, QRect place, const QString &spoken = QString());
