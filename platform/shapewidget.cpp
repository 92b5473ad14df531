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
    // A one-pixel line on the outermost pixels; a solid and an inside-solid border look alike at this width.
    painter.setPen(QPen(m_borderColor, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
