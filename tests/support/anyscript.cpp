// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "tests/support/anyscript.h"

#include <QByteArray>
#include <QString>
#include <QTest>

using namespace Qt::StringLiterals;

// Fills the data table of the running test, so it has to be called from a test's _data function.
// The two columns are declared first, and each row then streams its text and its bytes in that
// same order. The rows go from characters that have a byte, through those that become "?", to
// surrogates in and out of pairs.
void AddTextInAnyScriptRows()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    const QChar high(0xD83D);
    const QChar low(0xDE00);
    // The digit 1 is written as \x31, since a plain 1 right after \xB9 would be read as part of
    // that hex escape.
    QTest::newRow("Cyrillic with Ё and №") << u"Пётр №1"_s << QByteArray("\xCF\xB8\xF2\xF0 \xB9\x31");
    QTest::newRow("no-break space and 98") << u"\u00A0\u0098"_s << QByteArray("\xA0\x98");
    // The length is given because a QByteArray made from the literal alone would stop at the NUL
    // and be empty.
    QTest::newRow("NUL and tab") << QString(QChar(u'\0')) + u"\t"_s << QByteArray("\0\t", 2);
    QTest::newRow("NUL is a character of its own") << QString(QChar(u'\0')) + u"x"_s << QByteArray("\0x", 2);
    QTest::newRow("CR LF and lone CR, LF") << u"a\r\nb\rc\nd"_s << QByteArray("a\r\nb\rc\nd");
    QTest::newRow("Latin with an accent") << u"é"_s << QByteArray("?");
    QTest::newRow("Latin with a diaeresis") << u"Jürgen"_s << QByteArray("J?rgen");
    QTest::newRow("Latin with accents") << u"Zoë Ångström"_s << QByteArray("Zo? ?ngstr?m");
    // The accent is a character of its own after the а, so five characters give five bytes, the
    // fourth a "?".
    QTest::newRow("a combining accent among Cyrillic") << u"Ива́н"_s << QByteArray("\xC8\xE2\xE0?\xED");
    QTest::newRow("Greek") << u"αβγ"_s << QByteArray("???");
    QTest::newRow("Chinese") << u"李小龙"_s << QByteArray("???");
    QTest::newRow("Greek, Hebrew, Chinese") << u"Ωמ中"_s << QByteArray("???");
    QTest::newRow("Chinese between Cyrillic letters") << u"Я\u4E2DЯ"_s << QByteArray("\xDF?\xDF");
    QTest::newRow("replacement character") << u"\uFFFD"_s << QByteArray("?");
    QTest::newRow("outside the BMP") << u"a\U0001F600b"_s << QByteArray("a?b");
    QTest::newRow("outside the BMP, one ? each") << u"a😀👍b"_s << QByteArray("a??b");
    QTest::newRow("two outside the BMP") << u"\U0001F600\U00010348"_s << QByteArray("??");
    QTest::newRow("lone high surrogate") << QString(high) + u"x"_s << QByteArray("?x");
    QTest::newRow("lone high surrogate at the end") << u"x"_s + high << QByteArray("x?");
    QTest::newRow("lone low surrogate") << QString(low) + u"x"_s << QByteArray("?x");
    QTest::newRow("lone surrogates around a letter")
        << QString(QChar(0xD800)) + u"x"_s + QChar(0xDFFF) << QByteArray("?x?");
    // The first high half has no low half after it and gives one "?"; the second pairs with the
    // low one and gives another, so three code units become two bytes.
    QTest::newRow("high surrogate twice, then low") << QString(high) + high + low << QByteArray("??");
    QTest::newRow("line and paragraph separators") << u"a\u2028b\u2029c"_s << QByteArray("a?b?c");
    QTest::newRow("pictures of CR and LF") << u"a\u240Db\u240Ac"_s << QByteArray("a?b?c");
}
