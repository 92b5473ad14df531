// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/shapewidget.h"

#include <QAccessibleWidget>
#include <QPainter>

namespace
{
// A picture where the shape has an accessible name (the grid game's cursor, named by the cell it stands
// on); an unnamed filler otherwise, which screen readers pass over, as they should the squares and the
// hatch that only decorate the board.
class ShapeAccessible : public QAccessibleWidget
{
public:
    explicit ShapeAccessible(ShapeWidget *shape) : QAccessibleWidget(shape, QAccessible::Client) { }

    QAccessible::Role role() const override
    {
        return widget()->accessibleName().isEmpty() ? QAccessible::Client : QAccessible::Graphic;
    }
};

QAccessibleInterface *shapeFactory(const QString &className, QObject *object)
{
    if (className != QLatin1StringView(ShapeWidget::staticMetaObject.className()))
        return nullptr;
    return new ShapeAccessible(static_cast<ShapeWidget *>(object));
}
} // namespace

ShapeWidget::ShapeWidget(QWidget *parent) : QWidget(parent)
{
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(&shapeFactory);
        return true;
    }();
    Q_UNUSED(accessibleInstalled)
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void ShapeWidget::setFill(Fill fill, const QColor &color)
{
    m_fill = fill;
    m_fillColor = color;
    update();
}

void ShapeWidget::setBorder(Border style, const QColor &color)
{
    m_border = style;
    m_borderColor = color;
    update();
}

void ShapeWidget::paintEvent(QPaintEvent *)
{
    // Drawn in logical pixels as rectangles that share their edges: the border is the outermost logical
    // pixel on each side and the fill all within, so that at any scale of the screen the border is as wide
    // as one logical pixel and meets the fill with neither a gap nor an overlap. A pen would draw one
    // device pixel at every scale, and its line would not meet the fill's edge at a fractional one.
    QPainter painter(this);
    const QRect inside = rect().adjusted(1, 1, -1, -1);
    switch (m_fill) {
    case Fill::None:
        break;
    case Fill::Solid:
        painter.fillRect(inside, m_fillColor);
        break;
    case Fill::UpwardDiagonal:
        // Qt::BDiagPattern draws "/" lines: up and to the right, as the tests check by rendering.
        painter.setBrushOrigin(0, 0);
        painter.fillRect(inside, QBrush(m_fillColor, Qt::BDiagPattern));
        break;
    }
    // A solid and an inside-solid border look alike at this width.
    const int w = width();
    const int h = height();
    painter.fillRect(QRect(0, 0, w, 1), m_borderColor);
    painter.fillRect(QRect(0, h - 1, w, 1), m_borderColor);
    painter.fillRect(QRect(0, 1, 1, h - 2), m_borderColor);
    painter.fillRect(QRect(w - 1, 1, 1, h - 2), m_borderColor);
}
