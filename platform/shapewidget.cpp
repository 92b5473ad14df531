#include "shapewidget.h"

#include <QPainter>

ShapeWidget::ShapeWidget(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void ShapeWidget::SetFill(Fill fill, const QColor &color)
{
    m_fill = fill;
    m_fillColor = color;
    update();
}

void ShapeWidget::SetBorder(Border style, const QColor &color)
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
