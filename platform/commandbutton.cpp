// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/commandbutton.h"

#include <QKeyEvent>

CommandButton::CommandButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent)
{
    setAutoDefault(false);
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
