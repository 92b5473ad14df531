// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "grid/gridicon.h"
#include "grid/gridwindow.h"
#include "records/gamewindows.h"

using namespace Qt::StringLiterals;

int main(int, char *argv[])
{
    return RunGame<GridWindow>(argv[0], u"tessmir"_s, u"io.github.dravik.Tessmir"_s, &GridIcon);
}
