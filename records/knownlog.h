// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "logwriter/protocol.h"

#include <QByteArray>
#include <QList>

#include <optional>

// What a records window knows of the log that it shows: the log as it was when the window loaded it or
// last saved to it. The writer compares the state with the log before it writes; the bytes are what the
// merge of an edited box needs of that text.
struct KnownLog {
    // Empty: there was no log.
    std::optional<LogWriter::LogState> state;
    // The log in two parts: as the window read it or last wrote it whole (where the records box was set
    // to the log's text, those very bytes, shared, not a second copy), and what the window's saves have
    // appended to it since.
    QByteArray asRead;
    QByteArray appended;
};
