// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "records/logmerge.h"

#include "logwriter/logdigest.h"
#include "records/linediff.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace
{
// A text cut at each CR LF: where each line starts. A line ends two bytes before the next one starts,
// the last one at the end of the text, so that a text always has one line more than it has CR LFs.
class Lines
{
public:
    explicit Lines(QByteArrayView text) : m_text(text)
    {
        m_starts.append(0);
        const char *const begin = text.data();
        const char *const end = begin + text.size();
        for (const char *at = begin; at != end;) {
            const auto *lf = static_cast<const char *>(std::memchr(at, '\n', std::size_t(end - at)));
            if (!lf)
                break;
            if (lf != begin && lf[-1] == '\r')
                m_starts.append(lf + 1 - begin);
            at = lf + 1;
        }
    }

    qsizetype count() const { return m_starts.size(); }

    // Lines [first, end) with the CR LFs between them.
    QByteArrayView span(qsizetype first, qsizetype end) const
    {
        if (first == end)
            return {};
        const qsizetype last = end == count() ? m_text.size() : m_starts[end] - 2;
        return m_text.sliced(m_starts[first], last - m_starts[first]);
    }

    QList<quint64> digests() const
    {
        QList<quint64> digests;
        digests.reserve(count());
        for (qsizetype i = 0; i < count(); ++i) {
            const QByteArrayView line = span(i, i + 1);
            digests.append(LogWriter::LogDigest(std::string_view(line.data(), std::size_t(line.size()))));
        }
        return digests;
    }

private:
    QByteArrayView m_text;
    QList<qsizetype> m_starts;
};

bool sameLines(const Lines &a, qsizetype aFirst, qsizetype aEnd, const Lines &b, qsizetype bFirst, qsizetype bEnd)
{
    return aEnd - aFirst == bEnd - bFirst && a.span(aFirst, aEnd) == b.span(bFirst, bEnd);
}

// Lines of the text as loaded [baseBegin, baseEnd), never none, that one side replaced with its lines
// [sideBegin, sideEnd), maybe none.
struct Change {
    qsizetype baseBegin = 0;
    qsizetype baseEnd = 0;
    qsizetype sideBegin = 0;
    qsizetype sideEnd = 0;
};

// Lines [sideBegin, sideEnd) that one side put in before line `gap` of the text as loaded.
struct Insertion {
    qsizetype gap = 0;
    qsizetype sideBegin = 0;
    qsizetype sideEnd = 0;
};

// What one side did to the text as loaded, in order: the hunks that replaced lines, and those that only
// put lines in.
struct SideEdits {
    SideEdits(const Lines &text, const QList<DiffHunk> &hunks) : lines(text)
    {
        for (const DiffHunk &hunk : hunks) {
            if (hunk.beforeBegin < hunk.beforeEnd)
                changes.push_back({hunk.beforeBegin, hunk.beforeEnd, hunk.afterBegin, hunk.afterEnd});
            else
                insertions.push_back({hunk.beforeBegin, hunk.afterBegin, hunk.afterEnd});
        }
    }

    const Lines &lines;
    std::vector<Change> changes;
    std::vector<Insertion> insertions;
};

// How far a walk over one side has come: its next change and insertion, and how far its line numbers
// are ahead of those of the text as loaded at the walk's place.
struct Cursor {
    const SideEdits *edits = nullptr;
    std::size_t change = 0;
    std::size_t insertion = 0;
    qsizetype shift = 0;

    bool changeAt(qsizetype line, std::size_t changesEnd) const
    {
        return change < changesEnd && edits->changes[change].baseBegin == line;
    }
    bool insertionAt(qsizetype gap) const
    {
        return insertion < edits->insertions.size() && edits->insertions[insertion].gap == gap;
    }
    // The gap of this side's next insertion, or `limit` if that comes first.
    qsizetype nextInsertion(qsizetype limit) const
    {
        return insertion < edits->insertions.size() ? std::min(limit, edits->insertions[insertion].gap) : limit;
    }
};

// A stretch of the text as loaded where changes of the two sides overlap, each side's changes in it given
// by the index past its last one.
struct Overlap {
    qsizetype begin = 0;
    qsizetype end = 0;
    std::size_t playerChangesEnd = 0;
    std::size_t othersChangesEnd = 0;
};

std::vector<Overlap> overlapsOf(const SideEdits &player, const SideEdits &others)
{
    std::vector<Overlap> overlaps;
    std::size_t p = 0;
    std::size_t o = 0;
    const std::size_t pn = player.changes.size();
    const std::size_t on = others.changes.size();
    while (p < pn || o < on) {
        const bool playerFirst = o == on || (p < pn && player.changes[p].baseBegin < others.changes[o].baseBegin);
        const Change &first = playerFirst ? player.changes[p++] : others.changes[o++];
        Overlap overlap {first.baseBegin, first.baseEnd, 0, 0};
        for (bool grew = true; grew;) {
            grew = false;
            for (; p < pn && player.changes[p].baseBegin < overlap.end; ++p, grew = true)
                overlap.end = std::max(overlap.end, player.changes[p].baseEnd);
            for (; o < on && others.changes[o].baseBegin < overlap.end; ++o, grew = true)
                overlap.end = std::max(overlap.end, others.changes[o].baseEnd);
        }
        overlap.playerChangesEnd = p;
        overlap.othersChangesEnd = o;
        overlaps.push_back(overlap);
    }
    return overlaps;
}

// The merged text as a list of stretches of lines of either side, joined by CR LF at the end.
class Output
{
public:
    void add(const Lines &lines, qsizetype first, qsizetype end)
    {
        if (first == end)
            return;
        if (!m_pieces.empty() && m_pieces.back().lines == &lines && m_pieces.back().end == first)
            m_pieces.back().end = end;
        else
            m_pieces.push_back({&lines, first, end});
    }

    QByteArray text() const
    {
        qsizetype size = 0;
        for (const Piece &piece : m_pieces)
            size += piece.lines->span(piece.first, piece.end).size() + 2;
        QByteArray text;
        text.reserve(size);
        for (const Piece &piece : m_pieces) {
            if (&piece != &m_pieces.front())
                text.append("\r\n");
            text.append(piece.lines->span(piece.first, piece.end));
        }
        return text;
    }

private:
    struct Piece {
        const Lines *lines;
        qsizetype first;
        qsizetype end;
    };
    std::vector<Piece> m_pieces;
};

// The walk over the text as loaded, line by line and gap by gap, that writes the merged text.
class Merge
{
public:
    Merge(qsizetype baseLines, const SideEdits &player, const SideEdits &others)
        : m_baseLines(baseLines), m_player {&player}, m_others {&others}
    {
    }

    MergedLog run()
    {
        const std::vector<Overlap> overlaps = overlapsOf(*m_player.edits, *m_others.edits);
        auto overlap = overlaps.begin();
        for (qsizetype gap = 0;;) {
            putInsertions(gap, m_others, m_player);
            if (gap == m_baseLines)
                break;
            if (overlap != overlaps.end() && overlap->begin == gap) {
                merge(*overlap);
                gap = overlap->end;
                ++overlap;
                continue;
            }
            // Lines that neither side touched, up to the next place where one did.
            qsizetype next = overlap != overlaps.end() ? overlap->begin : m_baseLines;
            next = m_player.nextInsertion(m_others.nextInsertion(next));
            m_output.add(m_others.edits->lines, gap + m_others.shift, next + m_others.shift);
            gap = next;
        }
        return {m_output.text(), m_conflict};
    }

private:
    // Where a side's lines for an overlap end, and its cursor after it.
    struct Extent {
        Cursor after;
        qsizetype first = 0;
        qsizetype end = 0;
        bool removesOnly = true;
    };

    static Extent extentOf(const Cursor &cursor, std::size_t changesEnd, qsizetype begin, qsizetype end)
    {
        Extent extent {cursor, begin + cursor.shift, 0, true};
        Cursor &after = extent.after;
        for (; after.change < changesEnd; ++after.change) {
            const Change &change = after.edits->changes[after.change];
            after.shift += (change.sideEnd - change.sideBegin) - (change.baseEnd - change.baseBegin);
            extent.removesOnly = extent.removesOnly && change.sideEnd == change.sideBegin;
        }
        const std::vector<Insertion> &insertions = after.edits->insertions;
        for (; after.insertion < insertions.size() && insertions[after.insertion].gap < end; ++after.insertion)
            after.shift += insertions[after.insertion].sideEnd - insertions[after.insertion].sideBegin;
        extent.end = end + after.shift;
        return extent;
    }

    // The next lines that one side put in.
    void putInsertion(Cursor &cursor)
    {
        const Insertion &insertion = cursor.edits->insertions[cursor.insertion++];
        m_output.add(cursor.edits->lines, insertion.sideBegin, insertion.sideEnd);
        cursor.shift += insertion.sideEnd - insertion.sideBegin;
    }

    // The lines that the sides put in at one gap: the others' first.
    void putInsertions(qsizetype gap, Cursor &others, Cursor &player)
    {
        for (Cursor *cursor : {&others, &player}) {
            if (cursor->insertionAt(gap))
                putInsertion(*cursor);
        }
    }

    void merge(const Overlap &overlap)
    {
        const Extent player = extentOf(m_player, overlap.playerChangesEnd, overlap.begin, overlap.end);
        const Extent others = extentOf(m_others, overlap.othersChangesEnd, overlap.begin, overlap.end);
        const bool playerChanged = overlap.playerChangesEnd > m_player.change;
        const bool othersChanged = overlap.othersChangesEnd > m_others.change;
        Cursor othersAfter = others.after;
        if (!othersChanged) {
            othersAfter = putVersion(m_player, overlap.playerChangesEnd, m_others, overlap);
        } else if (!playerChanged) {
            putVersion(m_others, overlap.othersChangesEnd, m_player, overlap);
        } else if (player.removesOnly && others.removesOnly) {
            // Both removed lines here: all of them go, what either put in between stays.
            Cursor playerWalk = m_player;
            Cursor othersWalk = m_others;
            for (qsizetype gap = overlap.begin + 1; gap < overlap.end; ++gap)
                putInsertions(gap, othersWalk, playerWalk);
        } else if (sameLines(m_player.edits->lines, player.first, player.end, m_others.edits->lines, others.first,
                       others.end)) {
            m_output.add(m_others.edits->lines, others.first, others.end);
        } else {
            const Cursor walked = putVersion(m_player, overlap.playerChangesEnd, m_others, overlap);
            if (walked.insertion > othersAfter.insertion) {
                // The others' lines put in after the player's change that ends the box went before its
                // last line.
                const Insertion &insertion = othersAfter.edits->insertions[othersAfter.insertion++];
                othersAfter.shift += insertion.sideEnd - insertion.sideBegin;
            }
            m_conflict = true;
        }
        m_player = player.after;
        m_others = othersAfter;
    }

    // The winner's lines for the overlap, with the lines that the other side put in at its gaps, the
    // others' first where both meet. Inside a change of the winner, the player's go after it and the
    // others' before it. Where others put lines in after a change of the player that ends the box, the
    // box's last line goes after them: the new record stays after the ones others appended, also where
    // the player changed the lines before it. Gives the other side's cursor after the last of its lines
    // put.
    Cursor putVersion(Cursor winner, std::size_t changesEnd, Cursor other, const Overlap &overlap)
    {
        const bool winnerIsPlayer = winner.edits == m_player.edits;
        const Lines &lines = winner.edits->lines;
        for (qsizetype line = overlap.begin; line < overlap.end;) {
            if (line > overlap.begin) {
                if (winnerIsPlayer)
                    putInsertions(line, other, winner);
                else
                    putInsertions(line, winner, other);
            }
            if (winner.changeAt(line, changesEnd)) {
                const Change &change = winner.edits->changes[winner.change++];
                if (!winnerIsPlayer)
                    m_output.add(lines, change.sideBegin, change.sideEnd);
                while (other.nextInsertion(change.baseEnd) < change.baseEnd)
                    putInsertion(other);
                if (winnerIsPlayer) {
                    const bool endsBox = change.sideEnd == lines.count() && change.sideBegin < change.sideEnd;
                    if (endsBox && other.insertionAt(change.baseEnd)) {
                        m_output.add(lines, change.sideBegin, change.sideEnd - 1);
                        putInsertion(other);
                        m_output.add(lines, change.sideEnd - 1, change.sideEnd);
                    } else {
                        m_output.add(lines, change.sideBegin, change.sideEnd);
                    }
                }
                winner.shift += (change.sideEnd - change.sideBegin) - (change.baseEnd - change.baseBegin);
                line = change.baseEnd;
                continue;
            }
            qsizetype next = overlap.end;
            if (winner.change < changesEnd)
                next = std::min(next, winner.edits->changes[winner.change].baseBegin);
            next = winner.nextInsertion(other.nextInsertion(next));
            m_output.add(lines, line + winner.shift, next + winner.shift);
            line = next;
        }
        return other;
    }

    qsizetype m_baseLines;
    Cursor m_player;
    Cursor m_others;
    Output m_output;
    bool m_conflict = false;
};

} // namespace

QList<quint64> LineDigests(QByteArrayView text)
{
    return Lines(text).digests();
}

MergedLog MergeLog(const QList<quint64> &loaded, QByteArrayView box, QByteArrayView now)
{
    // A log that is gone or empty holds nothing of anyone's to keep: it gets the box's whole text.
    if (now.isEmpty())
        return {box.toByteArray(), false};
    static const quint64 emptyText = LogWriter::LogDigest({});
    const std::span<const quint64> base
        = loaded.isEmpty() ? std::span(&emptyText, 1) : std::span(loaded.constData(), std::size_t(loaded.size()));

    const Lines playerLines(box);
    const Lines othersLines(now);
    const SideEdits player(playerLines, DiffLines(base, playerLines.digests()));
    const SideEdits others(othersLines, DiffLines(base, othersLines.digests()));
    return Merge(qsizetype(base.size()), player, others).run();
}
