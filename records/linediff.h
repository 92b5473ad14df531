// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QtGlobal>

#include <span>

// One place where two texts differ: the lines [beforeBegin, beforeEnd) of the first give way to the
// lines [afterBegin, afterEnd) of the second. One of the two may be empty, not both.
struct DiffHunk {
    qsizetype beforeBegin = 0;
    qsizetype beforeEnd = 0;
    qsizetype afterBegin = 0;
    qsizetype afterEnd = 0;

    friend bool operator==(const DiffHunk &, const DiffHunk &) = default;
};

// How many lines removed and put in the diff looks for at most, beyond the common head and tail, before
// it takes everything between them as replaced in one hunk: the search costs about the text's length
// times this, and memory for this many diagonals.
inline constexpr qsizetype DefaultMaxEdits = 4096;

// The hunks that turn `before` into `after`, lines compared by their digests, in order and with at least
// one common line between two: the fewest lines removed and put in (Myers' O(ND) search in linear
// space), after the common head and tail are set aside.
QList<DiffHunk> DiffLines(
    std::span<const quint64> before, std::span<const quint64> after, qsizetype maxEdits = DefaultMaxEdits);
