// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
// The Windows-1251 records log on any bytes and any text. The first input byte picks the check:
// - bytes: Decode gives one character per byte, and Encode gives the same bytes back;
// - text (the rest read as UTF-16): Encode gives one byte per character, the byte of each character
//   that Windows-1251 holds and "?" for every other, and decoding and encoding again changes nothing;
// - file (one input in sixteen, since it writes a file): the bytes as rek.log, LoadRecords and
//   SaveRecords in a temporary application folder, with the built writer in it, leave the same bytes and
//   one CR LF more.

#include "platform/appfolder.h"
#include "platform/cp1251.h"
#include "records/recordsfile.h"
#include "tests/support/windowdouble.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace
{
[[noreturn]] void fail(const char *what, qsizetype at = -1)
{
    std::fprintf(stderr, "%s (at %lld)\n", what, static_cast<long long>(at));
    std::abort();
}

void checkBytes(const QByteArray &bytes)
{
    const QString text = Cp1251::Decode(bytes);
    if (text.size() != bytes.size())
        fail("Decode does not give one character per byte");
    const QByteArray again = Cp1251::Encode(text);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i >= again.size() || again[i] != bytes[i])
            fail("Encode(Decode(bytes)) differs from the bytes", i);
    }
    if (again.size() != bytes.size())
        fail("Encode(Decode(bytes)) has another length", again.size());
}

// Which byte holds each character, from Decode of every byte value.
const QHash<char32_t, char> &byteOfCharacter()
{
    static const QHash<char32_t, char> table = [] {
        QHash<char32_t, char> t;
        for (int b = 0; b < 256; ++b)
            t.insert(Cp1251::Decode(QByteArray(1, char(b))).at(0).unicode(), char(b));
        return t;
    }();
    return table;
}

void checkText(const QString &text)
{
    const QByteArray bytes = Cp1251::Encode(text);
    qsizetype at = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++at) {
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (at >= bytes.size())
            fail("Encode gives fewer bytes than characters", at);
        const char expected = byteOfCharacter().value(c, '?');
        if (bytes[at] != expected)
            fail("Encode gives another byte than the one that decodes to the character, or than ?", at);
        if (Cp1251::EncodeChar(c) != expected)
            fail("EncodeChar disagrees with Encode", at);
    }
    if (at != bytes.size())
        fail("Encode gives more bytes than characters", bytes.size());
    if (Cp1251::Encode(Cp1251::Decode(bytes)) != bytes)
        fail("decoding and encoding again changes the bytes");
}

void checkFile(const QByteArray &bytes)
{
    static QTemporaryDir folder;
    static const bool ready = folder.isValid() && QDir(folder.path()).mkpath(u"rek"_s)
        && QFile::copy(QStringLiteral(LOG_WRITER_PROGRAM), folder.path() + u"/rek-writer"_s);
    if (!ready)
        fail("no temporary application folder");
    OverrideAppFolder(folder.path());
    const QString log = folder.path() + u"/rek/rek.log"_s;
    {
        QFile file(log);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            fail("cannot write the log");
    }
    const LoadedRecords loaded = LoadRecords();
    if (loaded.error)
        fail("LoadRecords failed on a plain file");
    if (loaded.bytes != bytes)
        fail("LoadRecords does not give the log's bytes");
    if (SaveWholeText(Cp1251::Decode(loaded.bytes)))
        fail("SaveRecords failed");
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly) || file.readAll() != bytes + "\r\n")
        fail("the saved log is not the loaded one with one CR LF more");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray rest(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    switch (data[0] % 16) {
    case 0:
        checkFile(rest);
        break;
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
        checkText(QString(reinterpret_cast<const QChar *>(rest.constData()), rest.size() / 2));
        break;
    default:
        checkBytes(rest);
    }
    return 0;
}
