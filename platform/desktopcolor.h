// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>

// The colour of the desktop background where the platform has one to tell. Elsewhere the classic teal of
// a desktop with no wallpaper, which is what the grid game's cursor was drawn against.
constexpr QColor FallbackDesktopColor(0, 128, 128);

QColor DesktopColor();
