// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

// A text of bytes held as a table of pieces: each piece is a run of the bytes as they were set, which are
// never changed or copied, or of a buffer that only grows by what was put in since. An edit costs its own
// bytes and a walk over the table, never a copy of the text; a piece taken out stays valid, so that an
// undo puts the same pieces back; and the text as it was set stays whole for whoever needs it.
//
// A line ends with a CR LF pair; a lone CR or LF is a byte of its line like any other. Each piece knows how
// many line ends end in it, so that a line's start or end is found without reading the lines between.
class PieceText
{
public:
    enum class Source : quint8 { Set, Added };
    struct Piece {
        Source source = Source::Set;
        qsizetype start = 0;
        qsizetype length = 0;
    };
    using Pieces = std::vector<Piece>;

    // No piece is longer, so that a search inside one piece is short.
    static constexpr qsizetype LongestPiece = 64 * 1024;

    PieceText() = default;

    // The whole text, kept as it is: its bytes are shared, not copied.
    void setBytes(const QByteArray &bytes);
    QByteArrayView bytesAsSet() const { return m_set; }

    qsizetype size() const { return m_size; }
    char at(qsizetype position) const;
    QByteArray bytes() const;
    QByteArray bytes(qsizetype from, qsizetype to) const;

    // Bytes kept in the added buffer, as one piece or more, to be put in by replace().
    Pieces add(QByteArrayView bytes);
    // Replaces `length` bytes from `position` with the text of `pieces`; returns the pieces replaced.
    Pieces replace(qsizetype position, qsizetype length, const Pieces &pieces);
    static qsizetype lengthOf(const Pieces &pieces);

    // The number of line ends whose LF lies before `position`.
    qsizetype lineEndsBefore(qsizetype position) const;
    // The start of the line that holds `position`: just after the last LF of a line end before it.
    qsizetype lineStart(qsizetype position) const;
    // The CR of the first line end at or after `position`, or the size when none follows.
    qsizetype lineEnd(qsizetype position) const;
    // Whether `position` lies between the CR and the LF of a line end.
    bool insideLineEnd(qsizetype position) const;

    // The text as characters, in which a line end is one: the character offset of a position, and back.
    // A position inside a line end has the offset of the line end.
    qsizetype offsetOf(qsizetype position) const { return position - lineEndsBefore(position); }
    qsizetype positionOf(qsizetype offset) const;
    qsizetype offsetCount() const { return m_size - m_lineEndCount; }

private:
    const char *data(const Piece &piece) const;
    qsizetype pieceAt(qsizetype position) const;
    qsizetype countLineEnds(qsizetype index) const;
    // The line ends whose LF lies in the first `length` bytes of piece `index`.
    qsizetype pairsIn(qsizetype index, qsizetype length) const;
    // Whether the byte before the one at `inside` of piece `index` is a CR.
    bool crBefore(qsizetype index, qsizetype inside) const;
    void rebuildFrom(qsizetype index);

    QByteArray m_set;
    QByteArray m_added;
    Pieces m_pieces;
    // Per piece: where it starts, how many line ends lie before it, how many end in it.
    std::vector<qsizetype> m_starts;
    std::vector<qsizetype> m_endsBefore;
    std::vector<qsizetype> m_ends;
    qsizetype m_size = 0;
    qsizetype m_lineEndCount = 0;
};
