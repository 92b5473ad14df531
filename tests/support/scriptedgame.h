// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "records/gamewindows.h"
#include "tests/support/fixedclock.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/scriptedrandom.h"
#include "tests/support/tempappfolder.h"

#include <QByteArray>
#include <QList>

// One game (GridWindow or NumberWindow) assembled as its program assembles it, in a temporary
// application folder with the log given, on a clock that stands at the time given, the fractions
// given as its draws and scripted boxes; shown, the focus on its first control.
template<class Window>
struct ScriptedGame {
    ScriptedGame(QList<float> fractions, float seconds, const QByteArray &log, TempAppFolder::Log kind)
        : folder(log, kind), clock(seconds), random(std::move(fractions)), windows(clock, random, dialogs)
    {
    }

    TempAppFolder folder;
    FixedClock clock;
    ScriptedRandom random;
    ScriptedDialogs dialogs;
    GameWindows<Window> windows;
    RecordsWindowHolder &records = windows.records;
    Window &window = windows.window;
};
