// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/commandbutton.h"

#include "platform/modalbox.h"

#include <QKeyEvent>
#include <QSignalBlocker>

CommandButton::CommandButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent)
{
    setAutoDefault(false);
    // The mouse and the keys cannot press the button while a box of another window is open: a press
    // then is the accessibility layer's.
    connect(this, &QAbstractButton::pressed, this, [this] { m_pressedUnderBox = HeldByModalBox(this); });
}

void CommandButton::timerEvent(QTimerEvent *event)
{
    // The accessibility layer presses a button as animateClick() does: down at once, and clicked by a
    // timer of the button's own a moment later. The click, while a box of another window is open or
    // when the press came while one was, only lets the button up again.
    if (m_pressedUnderBox || HeldByModalBox(this)) {
        m_pressedUnderBox = false;
        const QSignalBlocker silent(this);
        QPushButton::timerEvent(event);
        return;
    }
    QPushButton::timerEvent(event);
}

void CommandButton::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QPushButton::keyPressEvent(event);
        return;
    }
    // One press per press of the key, as with Space: a key held down does not repeat the click.
    event->accept();
    if (!event->isAutoRepeat())
        click();
}

QPushButton *MakeCommandButton(
    QWidget *parent, const QString &name, const QString &caption, QRect place, const QString &spoken)
{
    auto *button = new CommandButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(place);
    button->setAccessibleName(spoken.isEmpty() ? caption : spoken);
    return button;
}
