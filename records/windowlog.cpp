// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "records/windowlog.h"

#include <utility>

void WindowLog::loaded(KnownLog known, qsizetype size)
{
    m_known = std::move(known);
    m_lastLineEnd = LastLineEnd::Shown;
    m_knownEnd = size;
    m_recordsStart = size;
}

void WindowLog::savedAs(qsizetype size)
{
    m_lastLineEnd = LastLineEnd::LeftOut;
    // Records appended at the end go after both positions.
    m_knownEnd = size;
    m_recordsStart = size;
}

void WindowLog::follow(qsizetype position, qsizetype removed, qsizetype inserted)
{
    const auto shifted = [&](qsizetype &at) {
        if (position >= at)
            return;
        // A change across the position: what was put in there counts as before it.
        at = position + removed <= at ? at + inserted - removed : position + inserted;
    };
    shifted(m_knownEnd);
    shifted(m_recordsStart);
}

SavedRecords WindowLog::save(qsizetype size, Edited edited, const Bytes &bytes, const LockWait &wait)
{
    // As they are now: a wait for another game's save lets the player's edits through, which move them.
    const qsizetype knownEnd = m_knownEnd;
    const qsizetype recordsStart = m_recordsStart;
    WindowText text;
    text.edited = edited;
    text.lastLineEnd = m_lastLineEnd;
    text.records = bytes(recordsStart, size);
    text.shownUnsaved = bytes(knownEnd, recordsStart);
    text.before = [&bytes, knownEnd] {
        return bytes(0, knownEnd);
    };
    SavedRecords saved = SaveRecords(m_known, text, wait);
    if (saved.error && saved.unsaved == UnsavedFate::Kept)
        m_recordsStart = size;
    return saved;
}
