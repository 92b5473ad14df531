// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "records/linediff.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>
#include <vector>

namespace
{
using Digests = std::span<const quint64>;

struct Point {
    qsizetype x = 0;
    qsizetype y = 0;
};

// The search of the shortest script for the lines [xoff, xlim) of `a` against [yoff, ylim) of `b`,
// split in halves at a point that the forward and the backward search both reach (Myers' middle
// snake), so that memory stays linear. Each search keeps, per diagonal d = x - y, the furthest x that it
// has reached; the diagonals are those of a band around the first box's start, which a script within
// the edit bound never leaves. The marks say which lines the script removes from `a` and puts in from
// `b`.
class Search
{
public:
    Search(Digests a, Digests b, qsizetype lowDiagonal, qsizetype highDiagonal)
        : m_a(a)
        , m_b(b)
        , m_low(lowDiagonal)
        , m_high(highDiagonal)
        , m_forward(std::size_t(highDiagonal - lowDiagonal + 1))
        , m_backward(std::size_t(highDiagonal - lowDiagonal + 1))
        , m_removed(a.size())
        , m_added(b.size())
    {
    }

    // Marks the script of the box; false, with nothing marked, when the first split costs more than
    // `costLimit` steps (0: no limit) or the search would leave the band. A sub-box that cannot be split
    // counts as replaced.
    bool compare(qsizetype xoff, qsizetype xlim, qsizetype yoff, qsizetype ylim, qsizetype costLimit)
    {
        while (xoff < xlim && yoff < ylim && m_a[xoff] == m_b[yoff]) {
            ++xoff;
            ++yoff;
        }
        while (xoff < xlim && yoff < ylim && m_a[xlim - 1] == m_b[ylim - 1]) {
            --xlim;
            --ylim;
        }
        if (xoff == xlim || yoff == ylim) {
            replace(xoff, xlim, yoff, ylim);
            return true;
        }
        const std::optional<Point> middle = split(xoff, xlim, yoff, ylim, costLimit);
        // A point at either corner of the box would split it into itself and nothing.
        const bool inside = middle && middle->x >= xoff && middle->x <= xlim && middle->y >= yoff && middle->y <= ylim
            && middle->x + middle->y > xoff + yoff && middle->x + middle->y < xlim + ylim;
        if (!inside) {
            if (costLimit > 0)
                return false;
            replace(xoff, xlim, yoff, ylim);
            return true;
        }
        compare(xoff, middle->x, yoff, middle->y, 0);
        compare(middle->x, xlim, middle->y, ylim, 0);
        return true;
    }

    // The marked lines as hunks, each line number moved on by `offset`.
    QList<DiffHunk> hunks(qsizetype offset) const;

private:
    static constexpr qsizetype Unreached = std::numeric_limits<qsizetype>::max();

    void replace(qsizetype xoff, qsizetype xlim, qsizetype yoff, qsizetype ylim)
    {
        std::fill(m_removed.begin() + xoff, m_removed.begin() + xlim, 1);
        std::fill(m_added.begin() + yoff, m_added.begin() + ylim, 1);
    }

    bool inBand(qsizetype diagonal) const { return diagonal >= m_low && diagonal <= m_high; }
    qsizetype &forward(qsizetype diagonal) { return m_forward[std::size_t(diagonal - m_low)]; }
    qsizetype &backward(qsizetype diagonal) { return m_backward[std::size_t(diagonal - m_low)]; }

    std::optional<Point> split(qsizetype xoff, qsizetype xlim, qsizetype yoff, qsizetype ylim, qsizetype costLimit)
    {
        const qsizetype dmin = xoff - ylim;
        const qsizetype dmax = xlim - yoff;
        const qsizetype fmid = xoff - yoff;
        const qsizetype bmid = xlim - ylim;
        if (!inBand(fmid - 1) || !inBand(fmid + 1) || !inBand(bmid - 1) || !inBand(bmid + 1))
            return std::nullopt;
        qsizetype fmin = fmid;
        qsizetype fmax = fmid;
        qsizetype bmin = bmid;
        qsizetype bmax = bmid;
        // With an odd difference of the diagonals the paths meet after a forward step, else after a
        // backward one.
        const bool odd = (fmid - bmid) & 1;
        forward(fmid) = xoff;
        backward(bmid) = xlim;
        for (qsizetype cost = 1;; ++cost) {
            if (costLimit > 0 && cost > costLimit)
                return std::nullopt;
            // Each step widens the searched diagonals by one on each side, or narrows them at the box's
            // edge to keep the parity; the diagonal beyond each end holds a value that loses.
            if (fmin > dmin) {
                if (!inBand(fmin - 2))
                    return std::nullopt;
                forward(--fmin - 1) = -1;
            } else {
                ++fmin;
            }
            if (fmax < dmax) {
                if (!inBand(fmax + 2))
                    return std::nullopt;
                forward(++fmax + 1) = -1;
            } else {
                --fmax;
            }
            for (qsizetype d = fmax; d >= fmin; d -= 2) {
                const qsizetype fromLeft = forward(d - 1);
                const qsizetype fromAbove = forward(d + 1);
                qsizetype x = fromLeft < fromAbove ? fromAbove : fromLeft + 1;
                qsizetype y = x - d;
                while (x < xlim && y < ylim && m_a[x] == m_b[y]) {
                    ++x;
                    ++y;
                }
                forward(d) = x;
                if (odd && bmin <= d && d <= bmax && backward(d) <= x)
                    return Point {x, y};
            }

            if (bmin > dmin) {
                if (!inBand(bmin - 2))
                    return std::nullopt;
                backward(--bmin - 1) = Unreached;
            } else {
                ++bmin;
            }
            if (bmax < dmax) {
                if (!inBand(bmax + 2))
                    return std::nullopt;
                backward(++bmax + 1) = Unreached;
            } else {
                --bmax;
            }
            for (qsizetype d = bmax; d >= bmin; d -= 2) {
                const qsizetype fromBelow = backward(d - 1);
                const qsizetype fromRight = backward(d + 1);
                qsizetype x = fromBelow < fromRight ? fromBelow : fromRight - 1;
                qsizetype y = x - d;
                while (x > xoff && y > yoff && m_a[x - 1] == m_b[y - 1]) {
                    --x;
                    --y;
                }
                backward(d) = x;
                if (!odd && fmin <= d && d <= fmax && x <= forward(d))
                    return Point {x, y};
            }
        }
    }

    Digests m_a;
    Digests m_b;
    qsizetype m_low;
    qsizetype m_high;
    std::vector<qsizetype> m_forward;
    std::vector<qsizetype> m_backward;
    std::vector<char> m_removed;
    std::vector<char> m_added;
};

QList<DiffHunk> Search::hunks(qsizetype offset) const
{
    QList<DiffHunk> found;
    const qsizetype n = qsizetype(m_removed.size());
    const qsizetype m = qsizetype(m_added.size());
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && !m_removed[std::size_t(i)] && !m_added[std::size_t(j)]) {
            ++i;
            ++j;
            continue;
        }
        DiffHunk hunk {i, i, j, j};
        while ((i < n && m_removed[std::size_t(i)]) || (j < m && m_added[std::size_t(j)])) {
            while (i < n && m_removed[std::size_t(i)])
                ++i;
            while (j < m && m_added[std::size_t(j)])
                ++j;
        }
        hunk.beforeEnd = i;
        hunk.afterEnd = j;
        found.append(
            {hunk.beforeBegin + offset, hunk.beforeEnd + offset, hunk.afterBegin + offset, hunk.afterEnd + offset});
    }
    return found;
}
} // namespace

QList<DiffHunk> DiffLines(std::span<const quint64> before, std::span<const quint64> after, qsizetype maxEdits)
{
    const qsizetype n = qsizetype(before.size());
    const qsizetype m = qsizetype(after.size());
    qsizetype head = 0;
    while (head < n && head < m && before[std::size_t(head)] == after[std::size_t(head)])
        ++head;
    qsizetype tail = 0;
    while (tail < n - head && tail < m - head && before[std::size_t(n - 1 - tail)] == after[std::size_t(m - 1 - tail)])
        ++tail;
    const qsizetype xlim = n - tail;
    const qsizetype ylim = m - tail;
    if (head == xlim && head == ylim)
        return {};
    const DiffHunk whole {head, xlim, head, ylim};
    if (head == xlim || head == ylim || std::abs((xlim - head) - (ylim - head)) > maxEdits)
        return {whole};

    // The diagonals that a script of at most maxEdits steps can bring a search to, with room for the
    // searches of the halves and the values beyond each end.
    const qsizetype reach = 2 * maxEdits + 8;
    const qsizetype low = std::max(head - ylim - 1, -reach);
    const qsizetype high = std::min(xlim - head + 1, reach);
    Search search(before.subspan(std::size_t(head), std::size_t(xlim - head)),
        after.subspan(std::size_t(head), std::size_t(ylim - head)), low, high);
    if (!search.compare(0, xlim - head, 0, ylim - head, maxEdits / 2 + 1))
        return {whole};
    return search.hunks(head);
}
