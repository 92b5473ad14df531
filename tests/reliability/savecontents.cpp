// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "tests/reliability/savecontents.h"

#include "platform/cp1251.h"
#include "records/recordline.h"
#include "tests/support/bytevalues.h"

#include <charconv>
#include <string_view>

using namespace Qt::StringLiterals;

namespace
{
// Windows-1251 bytes of the labels of a record line, and of the name Игрок.
constexpr std::string_view NameLabel = "\r\n\x20\xC8\xEC\xFF\x3A\x20\xC8\xE3\xF0\xEE\xEA";
constexpr std::string_view AttemptsLabel = "\x20\xCF\xEE\xEF\xFB\xF2\xEE\xEA\x3A\x20";
constexpr std::string_view NumberLabel = "\x20\xD7\xE8\xF1\xEB\xEE\x3A\x20";

void AppendNumber(QByteArray &bytes, int n)
{
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, n);
    bytes.append(digits, result.ptr - digits);
}

void AppendText(QByteArray &bytes, std::string_view text)
{
    bytes.append(text.data(), qsizetype(text.size()));
}

QByteArray RecordsText(int variant)
{
    // 1 MB for the first content, a quarter more for each next one.
    const qsizetype size = 1024 * 1024 + qsizetype(variant) * 256 * 1024;
    QByteArray bytes;
    bytes.reserve(size + 64);
    for (int n = 0; bytes.size() < size; ++n) {
        AppendText(bytes, NameLabel);
        AppendNumber(bytes, variant);
        bytes.append('-');
        AppendNumber(bytes, n);
        AppendText(bytes, AttemptsLabel);
        AppendNumber(bytes, n % 97);
        AppendText(bytes, NumberLabel);
        AppendNumber(bytes, 1 + (n * 7919 + variant) % 10000);
        if (n == 1000)
            bytes += AllByteValues();
    }
    return bytes;
}
} // namespace

QByteArray SaveContents::FileBytes(int variant)
{
    return RecordsText(variant) + "\r\n";
}

QString SaveContents::Text(int variant)
{
    return Cp1251::Decode(RecordsText(variant));
}

QString SaveContents::Record(char tag, int index, int largest)
{
    const int shortest = largest / 4;
    const quint64 spread = (quint64(index) * 2654435761u + quint64(tag) * 40503u) % quint64(largest - shortest + 1);
    const int length = shortest + int(spread);
    QString name = QString(QLatin1Char(tag)) + u'-' + QString::number(index) + u' ';
    name.reserve(name.size() + length);
    // Cyrillic letters in a cycle that each record starts at another point.
    for (int i = 0; i < length; ++i)
        name.append(QChar(char16_t(0x0430 + (i * 7 + index) % 32)));
    return RecordLine(name, QString::number(index % 97 + 1), u" Число: "_s, std::int16_t(index % 10000 + 1));
}
