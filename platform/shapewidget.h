// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QWidget>

// A rectangle: an outline with a one-pixel border, optionally filled solid or hatched with lines that
// rise from lower left to upper right. It takes no focus and no mouse input. A screen reader finds it
// as a picture when it has an accessible name, and passes over it otherwise.
class ShapeWidget : public QWidget
{
    Q_OBJECT

public:
    enum class Fill { None, Solid, UpwardDiagonal };
    // Solid centres the border line on the rectangle's edge; InsideSolid keeps it within the rectangle.
    // With a one-pixel border both cover the same pixels.
    enum class Border { Solid, InsideSolid };

    explicit ShapeWidget(QWidget *parent = nullptr);

    void setFill(Fill fill, const QColor &color);
    void setBorder(Border style, const QColor &color);

    Fill fillStyle() const { return m_fill; }
    QColor fillColor() const { return m_fillColor; }
    QColor borderColor() const { return m_borderColor; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Fill m_fill = Fill::None;
    QColor m_fillColor = Qt::black;
    Border m_border = Border::Solid;
    QColor m_borderColor = Qt::black;
};
