// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// The three-way merge of an edited records box with the log as it is now, line by line. A line is the
// bytes between two CR LF pairs (a lone CR or LF is part of its line). The text as it was loaded is known
// by one digest per line, which is all the merge needs of it: every line that it gives comes from the box
// or from the log now.
//
// - lines that only the player changed take the player's version;
// - lines that others appended, changed or removed keep what the others did;
// - where both changed the same lines, the player's version goes in, and `conflict` is set: the log's
//   version of those lines is then kept in a copy, which the caller names;
// - where both sides put lines in at the same place (the player's new record and others' records at the
//   end), the others' lines come first; also where others put lines in right after a change of the
//   player's that ends the box, the box's last line (the new record) comes after them;
// - lines that both sides changed alike, or removed, are no conflict.
//
// A log that is now empty (deleted, or cut to 0 bytes) gets the box's whole text. No digests at all stand
// for the empty text. The cost is about linear in the texts' length when the sides changed few lines; the
// lines between the first and the last change of a side that changed very many count as replaced.
struct MergedLog {
    QByteArray text;
    bool conflict = false;
};

// One digest per line of `text`, in order: what the merge keeps of the text as loaded.
QList<quint64> LineDigests(QByteArrayView text);

MergedLog MergeLog(const QList<quint64> &loaded, QByteArrayView box, QByteArrayView now);
