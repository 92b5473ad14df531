// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "records/recordswindowholder.h"
#include "records/recordswindowsettings.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/standinrecords.h"

#include <QPushButton>
#include <QString>

// One program's records as a game holds them: its dialogs, its records holder, and a plain button in
// place of its main window's Command1.
struct StandInProgram {
    explicit StandInProgram(const RecordsWindowSettings &settings = EditableRecords);

    // A win entered as a game enters it: AddRecord with this program's holder, dialogs and Command1.
    // Whether the record was made and saved.
    bool win(const QString &attempts, int value, const QString &label = SquareLabel);

    ScriptedDialogs dialogs;
    RecordsWindowHolder holder;
    QPushButton command1;
};
