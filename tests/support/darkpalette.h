// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>
#include <QPalette>

// The application's palette made dark, as a dark desktop theme makes it (the colours of GNOME's dark
// Adwaita), for as long as the object lives; then the palette it had.
class DarkPalette
{
public:
    DarkPalette() : m_saved(QApplication::palette())
    {
        QPalette dark = m_saved;
        const QColor light(0xee, 0xef, 0xed);
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            dark.setColor(role, light);
        dark.setColor(QPalette::Window, QColor(0x32, 0x32, 0x32));
        dark.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
        dark.setColor(QPalette::Base, QColor(0x2d, 0x2d, 0x2d));
        QApplication::setPalette(dark);
    }
    ~DarkPalette() { QApplication::setPalette(m_saved); }
    DarkPalette(const DarkPalette &) = delete;
    DarkPalette &operator=(const DarkPalette &) = delete;

private:
    QPalette m_saved;
};
