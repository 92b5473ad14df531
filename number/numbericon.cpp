// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "number/numbericon.h"

#include "number/vorlek.xpm"

#include <QPixmap>

QIcon NumberIcon()
{
    return QIcon(QPixmap(vorlek_xpm));
}
