// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "tests/support/standinprogram.h"

#include "records/addrecord.h"

#include <cstdint>

// The header declares dialogs before holder, so dialogs is already constructed when holder
// receives it.
StandInProgram::StandInProgram(const RecordsWindowSettings &settings) : holder(settings, dialogs) { }

bool StandInProgram::win(const QString &attempts, int value, const QString &label)
{
    // Any result but Saved gives false; value must fit 16 signed bits, as 40000 would arrive as
    // -25536.
    return AddRecord(holder, dialogs, command1, attempts, label, std::int16_t(value)) == RecordEntry::Saved;
}
