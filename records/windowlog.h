// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "records/knownlog.h"
#include "records/recordsfile.h"

#include <QByteArray>

#include <functional>

// What a records window keeps beside its text to save it: the log as the window knows it, where in the
// text that log ends, and where the records that no save kept begin (after those of earlier failed saves,
// which the unsaved file keeps meanwhile). Without widgets, so that the window and the tests and drivers
// that save with no window system keep it one way.
class WindowLog
{
public:
    // The text's bytes from one position to another, as the log holds them.
    using Bytes = std::function<QByteArray(qsizetype from, qsizetype to)>;

    // The log as loaded, which is now the whole text, `size` bytes.
    void loaded(KnownLog known, qsizetype size);
    // The text, `size` bytes, as the log now holds it after a save.
    void savedAs(qsizetype size);
    // A change of the text: the bytes from `position` on, `removed` long, are now `inserted` long. The
    // player's edits before a position shift it; bytes put in at a position go after it.
    void follow(qsizetype position, qsizetype removed, qsizetype inserted);

    // The save of the text, `size` bytes read through `bytes`. When it fails and the unsaved file keeps
    // the records, they count from then on as shown records of a failed save.
    SavedRecords save(qsizetype size, Edited edited, const Bytes &bytes, const LockWait &wait);

private:
    KnownLog m_known;
    LastLineEnd m_lastLineEnd = LastLineEnd::Shown;
    qsizetype m_knownEnd = 0;
    qsizetype m_recordsStart = 0;
};
