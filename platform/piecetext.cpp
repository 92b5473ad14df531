// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/piecetext.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr char CarriageReturn = '\r';
constexpr char LineFeed = '\n';
} // namespace

void PieceText::setBytes(const QByteArray &bytes)
{
    m_set = bytes;
    m_added.clear();
    m_pieces.clear();
    for (qsizetype start = 0; start < m_set.size(); start += LongestPiece)
        m_pieces.push_back({Source::Set, start, std::min(LongestPiece, m_set.size() - start)});
    m_ends.assign(m_pieces.size(), 0);
    m_starts.assign(m_pieces.size(), 0);
    m_endsBefore.assign(m_pieces.size(), 0);
    for (qsizetype i = 0; i < qsizetype(m_pieces.size()); ++i)
        m_ends[i] = countLineEnds(i);
    rebuildFrom(0);
}

const char *PieceText::data(const Piece &piece) const
{
    return (piece.source == Source::Set ? m_set.constData() : m_added.constData()) + piece.start;
}

qsizetype PieceText::pieceAt(qsizetype position) const
{
    const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), position);
    return qsizetype(after - m_starts.begin()) - 1;
}

char PieceText::at(qsizetype position) const
{
    const qsizetype i = pieceAt(position);
    return data(m_pieces[i])[position - m_starts[i]];
}

QByteArray PieceText::bytes() const
{
    // The text as set, untouched, is shared rather than copied: no edit puts a piece of it anywhere but
    // where it was, so pieces of it alone that add up to its size are all of it, in order.
    const bool asSet = m_size == m_set.size() && std::all_of(m_pieces.begin(), m_pieces.end(), [](const Piece &piece) {
        return piece.source == Source::Set;
    });
    return asSet ? m_set : bytes(0, m_size);
}

QByteArray PieceText::bytes(qsizetype from, qsizetype to) const
{
    to = std::min(to, m_size);
    from = std::max<qsizetype>(from, 0);
    if (from >= to)
        return QByteArray();
    QByteArray result(to - from, Qt::Uninitialized);
    char *out = result.data();
    for (qsizetype i = pieceAt(from); i < qsizetype(m_pieces.size()) && m_starts[i] < to; ++i) {
        const qsizetype first = std::max(from, m_starts[i]);
        const qsizetype last = std::min(to, m_starts[i] + m_pieces[i].length);
        std::memcpy(out, data(m_pieces[i]) + (first - m_starts[i]), std::size_t(last - first));
        out += last - first;
    }
    return result;
}

PieceText::Pieces PieceText::add(QByteArrayView bytes)
{
    Pieces pieces;
    for (qsizetype start = 0; start < bytes.size(); start += LongestPiece) {
        const qsizetype length = std::min(LongestPiece, bytes.size() - start);
        pieces.push_back({Source::Added, m_added.size(), length});
        m_added.append(bytes.sliced(start, length));
    }
    return pieces;
}

qsizetype PieceText::lengthOf(const Pieces &pieces)
{
    qsizetype length = 0;
    for (const Piece &piece : pieces)
        length += piece.length;
    return length;
}

bool PieceText::crBefore(qsizetype index, qsizetype inside) const
{
    if (inside > 0)
        return data(m_pieces[index])[inside - 1] == CarriageReturn;
    if (index == 0)
        return false;
    const Piece &before = m_pieces[index - 1];
    return data(before)[before.length - 1] == CarriageReturn;
}

qsizetype PieceText::countLineEnds(qsizetype index) const
{
    return pairsIn(index, m_pieces[index].length);
}

qsizetype PieceText::pairsIn(qsizetype index, qsizetype length) const
{
    if (length <= 0)
        return 0;
    // Without a branch, so that the compiler makes it a vector loop: a run of lone CRs or LFs costs no more
    // than record lines.
    const auto *bytes = reinterpret_cast<const unsigned char *>(data(m_pieces[index]));
    qsizetype count = bytes[0] == LineFeed && crBefore(index, 0);
    for (qsizetype j = 1; j < length; ++j)
        count += (bytes[j] == LineFeed) & (bytes[j - 1] == CarriageReturn);
    return count;
}

void PieceText::rebuildFrom(qsizetype index)
{
    for (qsizetype i = std::max<qsizetype>(index, 0); i < qsizetype(m_pieces.size()); ++i) {
        m_starts[i] = i == 0 ? 0 : m_starts[i - 1] + m_pieces[i - 1].length;
        m_endsBefore[i] = i == 0 ? 0 : m_endsBefore[i - 1] + m_ends[i - 1];
    }
    if (m_pieces.empty()) {
        m_size = 0;
        m_lineEndCount = 0;
    } else {
        m_size = m_starts.back() + m_pieces.back().length;
        m_lineEndCount = m_endsBefore.back() + m_ends.back();
    }
}

PieceText::Pieces PieceText::replace(qsizetype position, qsizetype length, const Pieces &pieces)
{
    // Splits the pieces so that one starts at `at`; returns its index, or the count at the end.
    const auto splitAt = [this](qsizetype at) {
        if (at >= m_size)
            return qsizetype(m_pieces.size());
        const qsizetype i = pieceAt(at);
        const qsizetype inside = at - m_starts[i];
        if (inside == 0)
            return i;
        Piece tail = m_pieces[i];
        tail.start += inside;
        tail.length -= inside;
        m_pieces[i].length = inside;
        m_pieces.insert(m_pieces.begin() + i + 1, tail);
        m_starts.insert(m_starts.begin() + i + 1, at);
        m_endsBefore.insert(m_endsBefore.begin() + i + 1, 0);
        m_ends.insert(m_ends.begin() + i + 1, 0);
        m_ends[i] = countLineEnds(i);
        m_ends[i + 1] = countLineEnds(i + 1);
        m_endsBefore[i + 1] = m_endsBefore[i] + m_ends[i];
        return i + 1;
    };
    const qsizetype first = splitAt(position);
    const qsizetype last = splitAt(position + length);
    Pieces removed(m_pieces.begin() + first, m_pieces.begin() + last);
    m_pieces.erase(m_pieces.begin() + first, m_pieces.begin() + last);
    m_starts.erase(m_starts.begin() + first, m_starts.begin() + last);
    m_endsBefore.erase(m_endsBefore.begin() + first, m_endsBefore.begin() + last);
    m_ends.erase(m_ends.begin() + first, m_ends.begin() + last);

    qsizetype changed = first;
    qsizetype at = first;
    for (const Piece &piece : pieces) {
        if (piece.length == 0)
            continue;
        // A piece that goes on where the one before it ends in the added buffer grows that one, so that
        // typing keeps one piece.
        if (at > 0) {
            Piece &before = m_pieces[at - 1];
            if (before.source == piece.source && before.start + before.length == piece.start
                && before.length + piece.length <= LongestPiece) {
                before.length += piece.length;
                changed = std::min(changed, at - 1);
                continue;
            }
        }
        m_pieces.insert(m_pieces.begin() + at, piece);
        m_starts.insert(m_starts.begin() + at, 0);
        m_endsBefore.insert(m_endsBefore.begin() + at, 0);
        m_ends.insert(m_ends.begin() + at, 0);
        ++at;
    }
    // The pieces put in, and the one after them, whose first byte may end a line with a CR before it.
    for (qsizetype i = std::max<qsizetype>(changed, 0); i <= at && i < qsizetype(m_pieces.size()); ++i)
        m_ends[i] = countLineEnds(i);
    rebuildFrom(changed);
    return removed;
}

qsizetype PieceText::lineEndsBefore(qsizetype position) const
{
    if (position >= m_size)
        return m_lineEndCount;
    if (position <= 0)
        return 0;
    const qsizetype i = pieceAt(position);
    return m_endsBefore[i] + pairsIn(i, position - m_starts[i]);
}

qsizetype PieceText::lineStart(qsizetype position) const
{
    position = std::min(position, m_size);
    if (position <= 0)
        return 0;
    // The LF of a line end lies at `last` or before.
    qsizetype last = position - 1;
    for (qsizetype i = pieceAt(last); i >= 0; --i) {
        if (m_ends[i] == 0) {
            last = m_starts[i] - 1;
            continue;
        }
        const Piece &piece = m_pieces[i];
        const QByteArrayView bytes(data(piece), piece.length);
        for (qsizetype j = bytes.lastIndexOf(LineFeed, last - m_starts[i]); j >= 0;
             j = j > 0 ? bytes.lastIndexOf(LineFeed, j - 1) : -1) {
            const bool pair = crBefore(i, j);
            if (pair)
                return m_starts[i] + j + 1;
        }
        last = m_starts[i] - 1;
    }
    return 0;
}

qsizetype PieceText::lineEnd(qsizetype position) const
{
    position = std::max<qsizetype>(position, 0);
    // The LF of the line end lies at `first` or after.
    qsizetype first = position + 1;
    if (first >= m_size)
        return m_size;
    for (qsizetype i = pieceAt(first); i < qsizetype(m_pieces.size()); ++i) {
        const Piece &piece = m_pieces[i];
        if (m_ends[i] == 0)
            continue;
        const QByteArrayView bytes(data(piece), piece.length);
        const qsizetype from = std::max<qsizetype>(first - m_starts[i], 0);
        for (qsizetype j = bytes.indexOf(LineFeed, from); j >= 0; j = bytes.indexOf(LineFeed, j + 1)) {
            const bool pair = crBefore(i, j);
            if (pair)
                return m_starts[i] + j - 1;
        }
    }
    return m_size;
}

bool PieceText::insideLineEnd(qsizetype position) const
{
    return position > 0 && position < m_size && at(position) == LineFeed && at(position - 1) == CarriageReturn;
}

qsizetype PieceText::positionOf(qsizetype offset) const
{
    if (offset <= 0)
        return 0;
    if (offset >= offsetCount())
        return m_size;
    // The last piece whose first position's offset is not past the one sought.
    const auto after = std::upper_bound(
        m_pieces.begin(), m_pieces.end(), offset, [this, base = m_pieces.data()](qsizetype wanted, const Piece &piece) {
            const qsizetype i = &piece - base;
            return wanted < m_starts[i] - m_endsBefore[i];
        });
    const qsizetype i = qsizetype(after - m_pieces.begin()) - 1;
    qsizetype position = m_starts[i];
    qsizetype at = m_starts[i] - m_endsBefore[i];
    if (insideLineEnd(position))
        ++position;
    while (at < offset && position < m_size) {
        position += position + 1 < m_size && this->at(position) == CarriageReturn && this->at(position + 1) == LineFeed
            ? 2
            : 1;
        ++at;
    }
    return position;
}
