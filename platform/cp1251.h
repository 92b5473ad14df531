// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The Windows-1251 code page by a table of our own, the same as iconv's CP1251 for every byte but 98 hex,
// which iconv leaves unmapped and which maps to U+0098 here, so that any file decodes and encodes back
// to the same bytes. Qt builds without ICU have no Windows-1251 at all.
namespace Cp1251
{
// One byte, one character.
QString Decode(QByteArrayView bytes);

// One character, one byte; a character that Windows-1251 cannot hold becomes "?", also when it takes
// two UTF-16 units.
QByteArray Encode(QStringView text);

// The same into a buffer with room for text.size() bytes; returns the end of the bytes written. A text
// given in parts is encoded alike as long as no part ends between the two halves of a surrogate pair.
char *EncodeInto(QStringView text, char *out);

// The same one character at a time by the table alone. EncodeInto takes runs of Latin and basic Cyrillic
// letters eight at a time where the processor can, and must give exactly these bytes.
char *EncodeIntoByTable(QStringView text, char *out);

// The byte of one character, or '?' when Windows-1251 has none for it.
char EncodeChar(char32_t c);
} // namespace Cp1251
