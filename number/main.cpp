// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "number/numbericon.h"
#include "number/numberwindow.h"
#include "records/gamewindows.h"

using namespace Qt::StringLiterals;

int main(int, char *argv[])
{
    return RunGame<NumberWindow>(argv[0], u"vorlek"_s, u"io.github.dravik.Vorlek"_s, &NumberIcon);
}
