// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/focusvisiblelineedit.h"

#include <QPainter>

FocusVisibleLineEdit::FocusVisibleLineEdit(QWidget *parent) : QLineEdit(parent) { }

void FocusVisibleLineEdit::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    const QPalette colors = palette();
    // The frame, over the toolkit's.
    const QRect outer = rect().adjusted(0, 0, -1, -1);
    painter.setPen(colors.color(QPalette::WindowText));
    painter.drawRect(outer);
    painter.setPen(colors.color(QPalette::Text));
    painter.drawRect(outer.adjusted(1, 1, -1, -1));
    painter.drawRect(outer.adjusted(2, 2, -2, -2));
    // The caret, over the toolkit's inverted one, which stands at the middle of the rectangle it gives.
    if (!isReadOnly()) {
        const QRect around = cursorRect();
        const int x = around.center().x();
        painter.fillRect(QRect(x, around.top(), CaretWidth, around.height()), colors.color(QPalette::Text));
    }
}
