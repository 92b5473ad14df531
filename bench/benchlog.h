// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>

// A records log of at least the given size in bytes, as the two games write it: the record lines of both
// programs with Russian and Latin names (now and then an empty one), each run of records from a new
// records window after an empty line, and CR LF at the end as every save leaves it. The same size always
// gives the same log.
QByteArray MakeRecordsLog(qsizetype bytes);

// The last record line of such a log, without its CR LF, as the records window shows it.
QByteArray LastRecordOf(const QByteArray &log);
