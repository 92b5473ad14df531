// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

// The contents that the save drivers write, by number: a few hundred KB to a few MB of record lines
// in Windows-1251 with every byte value in the middle, each number of another length and other
// bytes, so that a file made of pieces of two saves, cut short or empty never equals any of them.
namespace SaveContents
{
// The bytes that a save of Text(variant) leaves in the file, the final CR LF included.
QByteArray FileBytes(int variant);

// The text handed to SaveRecords: FileBytes without its final CR LF, decoded.
QString Text(int variant);

// Record number `index` of the records window of program `tag`, as the window adds it: its CR LF first,
// then a name of largest / 4 to largest characters that carries the tag and the number, so that no
// record, and no part of one, equals another.
QString Record(char tag, int index, int largest);
} // namespace SaveContents
