// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "logwriter/protocol.h"

#include <QByteArray>
#include <QList>

#include <optional>

// What a records window knows of the log that it shows: the log as it was when the window loaded it or
// last saved to it. The writer compares the state with the log before it writes; the line digests are
// what the merge of an edited box needs of that text, which is not kept a second time.
struct KnownLog {
    // Empty: there was no log.
    std::optional<LogWriter::LogState> state;
    // One digest per line (LineDigests), and the bytes after the last CR LF: the only part of the text
    // that an append can change, so that the digests after an append cost only the appended bytes. It is
    // empty after any save, which ends the log with a CR LF.
    QList<quint64> lines;
    QByteArray lastLine;
};
