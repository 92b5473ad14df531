// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "grid/gridicon.h"

#include "grid/tessmir.xpm"

#include <QPixmap>

QIcon GridIcon()
{
    return QIcon(QPixmap(tessmir_xpm));
}
