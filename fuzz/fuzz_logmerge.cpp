// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
// The merge of an edited box with the log, on a text as loaded and random edits of both sides, read from
// the input. The first input byte picks the check:
// - distinct lines: every line of the text as loaded and every line that either side puts in is unlike
//   every other, so that what each side kept, removed and added is known. Nothing that both sides kept
//   and nothing that the player added is lost, no line comes twice, each side's lines keep their order;
//   where no line was removed by both, nothing that others added is lost, nothing removed comes back, and
//   no conflict is told. Merging with an untouched side gives the other side exactly.
// - repeated lines, from a small set, some with a lone CR or LF: merging with an untouched side gives the
//   other side exactly, and no line comes out more often than the box and the log hold it together.
// - the diff alone, on short runs of a few values and a small edit bound: its hunks turn the one into
//   the other, and they are as few lines as a longest common subsequence allows whenever the bound does.

#include "records/linediff.h"
#include "records/logmerge.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace
{
// The texts of the case at hand, percent-encoded, for the report of a failure.
QByteArray &currentCase()
{
    static QByteArray text;
    return text;
}

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "%s\n%s\n", what, currentCase().constData());
    std::abort();
}

void describe(const QByteArray &base, const QByteArray &box, const QByteArray &now)
{
    currentCase() = "as loaded: " + base.toPercentEncoding() + "\nbox: " + box.toPercentEncoding()
        + "\nlog now: " + now.toPercentEncoding();
}

// The input as a stream of small choices; zeros once it is used up.
class Choices
{
public:
    Choices(const std::uint8_t *data, std::size_t size) : m_at(data), m_end(data + size) { }
    unsigned next(unsigned bound) { return m_at < m_end ? *m_at++ % bound : 0; }

private:
    const std::uint8_t *m_at;
    const std::uint8_t *m_end;
};

QByteArray joined(const QList<QByteArray> &lines)
{
    QByteArray text;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += "\r\n";
        text += lines[i];
    }
    return text;
}

// The lines of a text, none for the empty text: what a merge that left no line gives.
QList<QByteArray> linesOf(const QByteArray &text)
{
    QList<QByteArray> lines;
    if (text.isEmpty())
        return lines;
    qsizetype from = 0;
    for (qsizetype at; (at = text.indexOf("\r\n", from)) >= 0; from = at + 2)
        lines.append(text.mid(from, at - from));
    lines.append(text.mid(from));
    return lines;
}

// One side's edit of the text as loaded: which of its lines it removed, and its own lines.
struct Edited {
    QList<QByteArray> lines;
    QSet<qsizetype> removed;
    QList<QByteArray> added;
};

// Line by line: keep, remove, replace with one or two new lines, or put one or two before. `newLine`
// makes each new line.
template<typename NewLine>
Edited edit(const QList<QByteArray> &base, Choices &choices, NewLine newLine)
{
    Edited edited;
    auto add = [&] {
        for (unsigned n = choices.next(2); n < 2; ++n) {
            edited.added.append(newLine());
            edited.lines.append(edited.added.last());
        }
    };
    for (qsizetype k = 0; k < base.size(); ++k) {
        switch (choices.next(8)) {
        case 5:
            edited.removed.insert(k);
            break;
        case 6:
            edited.removed.insert(k);
            add();
            break;
        case 7:
            add();
            edited.lines.append(base[k]);
            break;
        default:
            edited.lines.append(base[k]);
        }
    }
    if (choices.next(2))
        add();
    // An edit that leaves nothing would read back as one empty line.
    if (edited.lines.isEmpty()) {
        edited.added.append(newLine());
        edited.lines.append(edited.added.last());
    }
    return edited;
}

void checkUntouched(const QList<quint64> &loaded, const QByteArray &base, const QByteArray &side)
{
    const MergedLog othersUntouched = MergeLog(loaded, side, base);
    if (othersUntouched.text != side || othersUntouched.conflict)
        fail("merging with a log that others left alone does not give the box");
    // A log left empty is written anew with the box.
    const MergedLog playerUntouched = MergeLog(loaded, base, side);
    if (playerUntouched.text != (side.isEmpty() ? base : side) || playerUntouched.conflict)
        fail("merging with a box that the player left alone does not give the log");
}

// The lines of `side` that the merge gives must come in the side's order.
void checkOrder(const QList<QByteArray> &merged, const QList<QByteArray> &side, const char *what)
{
    QHash<QByteArray, qsizetype> place;
    for (qsizetype i = 0; i < side.size(); ++i)
        place.insert(side[i], i);
    qsizetype last = -1;
    for (const QByteArray &line : merged) {
        const auto at = place.constFind(line);
        if (at == place.constEnd())
            continue;
        if (*at < last)
            fail(what);
        last = *at;
    }
}

// The box of `player`'s edits merged with the log of `others'`, both made from `base`; empty once the
// merge of a log that others emptied is checked, which leaves nothing more to check.
std::optional<MergedLog> mergeBoth(const QList<QByteArray> &base, const Edited &player, const Edited &others)
{
    const QByteArray baseText = joined(base);
    const QByteArray box = joined(player.lines);
    const QByteArray now = joined(others.lines);
    const QList<quint64> loaded = LineDigests(baseText);
    describe(baseText, box, now);
    checkUntouched(loaded, baseText, box);
    checkUntouched(loaded, baseText, now);

    MergedLog merged = MergeLog(loaded, box, now);
    currentCase() += "\nmerged: " + merged.text.toPercentEncoding();
    if (now.isEmpty()) {
        // Others left only the empty first line: a log that holds nothing gets the box.
        if (merged.text != box)
            fail("an empty log does not get the box");
        return std::nullopt;
    }
    return merged;
}

void checkDistinct(Choices &choices)
{
    QList<QByteArray> base;
    const unsigned count = 1 + choices.next(40);
    for (unsigned k = 0; k < count; ++k) {
        QByteArray line = "b" + QByteArray::number(k) + ' ';
        // A few raw bytes, lone CRs and LFs among them, but never a CR LF inside the line.
        for (unsigned n = choices.next(3); n > 0; --n) {
            char c = char(choices.next(256));
            if (c == '\n' && line.endsWith('\r'))
                c = 'n';
            line += c;
        }
        base.append(k == 0 && choices.next(2) ? QByteArray() : line);
    }
    int playerCount = 0;
    int othersCount = 0;
    const Edited player = edit(base, choices, [&]() -> QByteArray { return "p" + QByteArray::number(++playerCount); });
    const Edited others = edit(base, choices, [&]() -> QByteArray { return "o" + QByteArray::number(++othersCount); });

    const std::optional<MergedLog> mergedOrNone = mergeBoth(base, player, others);
    if (!mergedOrNone)
        return;
    const MergedLog &merged = *mergedOrNone;
    const QSet<QByteArray> fromBox(player.lines.begin(), player.lines.end());
    const QSet<QByteArray> fromLog(others.lines.begin(), others.lines.end());
    // An empty text is no line, or else the one empty line that may open the text as loaded.
    const QList<QByteArray> lines = linesOf(merged.text);
    const bool emptyLineMayBeThere = merged.text.isEmpty();
    const QSet<QByteArray> present(lines.begin(), lines.end());
    if (present.size() != lines.size())
        fail("a line comes out twice");
    for (const QByteArray &line : lines) {
        if (!fromBox.contains(line) && !fromLog.contains(line))
            fail("a line comes from neither the box nor the log");
    }
    for (qsizetype k = 0; k < base.size(); ++k) {
        if (!player.removed.contains(k) && !others.removed.contains(k) && !present.contains(base[k])
            && !(base[k].isEmpty() && emptyLineMayBeThere))
            fail("a line that both sides kept is lost");
    }
    for (const QByteArray &line : player.added) {
        if (!present.contains(line))
            fail("a line that the player added is lost");
    }
    checkOrder(lines, player.lines, "the box's lines come out of order");
    checkOrder(lines, others.lines, "the log's lines come out of order");

    if (!player.removed.intersects(others.removed)) {
        if (merged.conflict)
            fail("a conflict told where no line was removed by both");
        for (const QByteArray &line : others.added) {
            if (!present.contains(line))
                fail("a line that others added is lost");
        }
        for (qsizetype k = 0; k < base.size(); ++k) {
            if ((player.removed.contains(k) || others.removed.contains(k)) && present.contains(base[k]))
                fail("a line that one side removed comes back");
        }
    }
}

void checkRepeated(Choices &choices)
{
    static const QByteArray alphabet[] = {"", "a", "b", "a\rb", "\n", "a\r"};
    auto pick = [&] {
        return alphabet[choices.next(std::size(alphabet))];
    };
    QList<QByteArray> base;
    for (unsigned count = 1 + choices.next(24); count > 0; --count)
        base.append(pick());
    const Edited player = edit(base, choices, pick);
    const Edited others = edit(base, choices, pick);

    const std::optional<MergedLog> mergedOrNone = mergeBoth(base, player, others);
    if (!mergedOrNone)
        return;
    const MergedLog &merged = *mergedOrNone;
    QHash<QByteArray, int> held;
    for (const QByteArray &line : player.lines)
        ++held[line];
    for (const QByteArray &line : others.lines)
        ++held[line];
    for (const QByteArray &line : linesOf(merged.text)) {
        if (--held[line] < 0)
            fail("a line comes out more often than the box and the log hold it");
    }
}

// The fewest lines removed and put in that turn `a` into `b`.
qsizetype shortestScript(const std::vector<quint64> &a, const std::vector<quint64> &b)
{
    std::vector<qsizetype> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = qsizetype(j);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        qsizetype diagonal = row[0];
        row[0] = qsizetype(i);
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const qsizetype above = row[j];
            row[j] = a[i - 1] == b[j - 1] ? diagonal : 1 + std::min(row[j], row[j - 1]);
            diagonal = above;
        }
    }
    return row[b.size()];
}

void checkDiff(Choices &choices)
{
    const qsizetype maxEdits = qsizetype(choices.next(12));
    const unsigned values = 2 + choices.next(3);
    std::vector<quint64> a(choices.next(48));
    for (quint64 &value : a)
        value = choices.next(values);
    std::vector<quint64> b(choices.next(48));
    for (quint64 &value : b)
        value = choices.next(values);

    const QList<DiffHunk> hunks = DiffLines(a, b, maxEdits);
    std::vector<quint64> made;
    qsizetype i = 0;
    qsizetype edits = 0;
    bool first = true;
    for (const DiffHunk &hunk : hunks) {
        if (hunk.beforeBegin > hunk.beforeEnd || hunk.afterBegin > hunk.afterEnd
            || (hunk.beforeBegin == hunk.beforeEnd && hunk.afterBegin == hunk.afterEnd))
            fail("an empty or reversed hunk");
        if (hunk.beforeBegin - i != hunk.afterBegin - qsizetype(made.size()))
            fail("the lines between two hunks do not pair up");
        if (!first && hunk.beforeBegin == i)
            fail("two hunks without a common line between them");
        first = false;
        if (hunk.beforeEnd > qsizetype(a.size()) || hunk.afterEnd > qsizetype(b.size()))
            fail("a hunk beyond the end");
        for (; i < hunk.beforeBegin; ++i) {
            if (a[std::size_t(i)] != b[made.size()])
                fail("a line kept between hunks differs");
            made.push_back(a[std::size_t(i)]);
        }
        made.insert(made.end(), b.begin() + hunk.afterBegin, b.begin() + hunk.afterEnd);
        edits += (hunk.beforeEnd - hunk.beforeBegin) + (hunk.afterEnd - hunk.afterBegin);
        i = hunk.beforeEnd;
    }
    made.insert(made.end(), a.begin() + i, a.end());
    if (made != b)
        fail("the hunks do not turn the first text into the second");

    const qsizetype fewest = shortestScript(a, b);
    if (edits != fewest && (fewest <= maxEdits || hunks.size() != 1))
        fail("more lines changed than needed, within the bound or not in one hunk");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    Choices choices(data + 1, size - 1);
    switch (data[0] % 4) {
    case 0:
    case 1:
        checkDistinct(choices);
        break;
    case 2:
        checkRepeated(choices);
        break;
    default:
        checkDiff(choices);
    }
    return 0;
}
