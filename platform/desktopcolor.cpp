// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/desktopcolor.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

QColor DesktopColor()
{
#ifdef Q_OS_WIN
    const COLORREF color = GetSysColor(COLOR_DESKTOP);
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
#else
    return FallbackDesktopColor;
#endif
}
