// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/cp1251.h"
#include "records/recordline.h"

#include <QTest>

#include <cstdint>

using namespace Qt::StringLiterals;

// Checks a record line byte by byte: each row gives the pieces of a line and the Windows-1251
// bytes they must become, and the test builds the line, encodes it and compares the two as hex
// text. Qt Test calls the data slot first, then the test slot once for each row.
class TestRecordLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bytesOfEachPiece_data();
    void bytesOfEachPiece();
};

void TestRecordLine::bytesOfEachPiece_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("attemptsText");
    QTest::addColumn<QString>("detailLabel");
    QTest::addColumn<int>("value");
    // Spaces in the hex only set the pieces apart for the reader: QByteArray::fromHex skips them.
    // A space in the line itself is written as 20.
    QTest::addColumn<QByteArray>("hex");

    // CR LF, " Имя: ", the name, " Попыток: ", the attempts, the label, the value: nothing between them.
    QTest::newRow("tessmir, Игрок, 7, square 12")
        << u"Игрок"_s << u"7"_s << u" Квадрат: "_s << 12
        << QByteArray("0D0A 20C8ECFF3A20 C8E3F0EEEA 20CFEEEFFBF2EEEA3A20 37 20CAE2E0E4F0E0F23A20 3132");
    QTest::newRow("vorlek, number 10000")
        << u"Ян"_s << u"0"_s << u" Число: "_s << 10000
        << QByteArray("0D0A 20C8ECFF3A20 DFED 20CFEEEFFBF2EEEA3A20 30 20D7E8F1EBEE3A20 3130303030");
    // The label before the name ends in 20 and the next one starts with 20, so an empty name
    // leaves 3A20 20CF.
    QTest::newRow("empty name: two spaces before Попыток")
        << QString() << u"3"_s << u" Квадрат: "_s << 5
        << QByteArray("0D0A 20C8ECFF3A20 20CFEEEFFBF2EEEA3A20 33 20CAE2E0E4F0E0F23A20 35");
    QTest::newRow("name and attempts neither trimmed nor quoted")
        << u" a \"b\" "_s << u" 12 "_s << u" Число: "_s << 1
        << QByteArray("0D0A 20C8ECFF3A20 20612022622220 20CFEEEFFBF2EEEA3A20 20313220 20D7E8F1EBEE3A20 31");
    QTest::newRow("empty attempts text") << u"x"_s << QString() << u" Квадрат: "_s << 30
                                         << QByteArray(
                                                "0D0A 20C8ECFF3A20 78 20CFEEEFFBF2EEEA3A20 20CAE2E0E4F0E0F23A20 3330");
    QTest::newRow("zero") << u"x"_s << u"1"_s << u" Число: "_s << 0
                          << QByteArray("0D0A 20C8ECFF3A20 78 20CFEEEFFBF2EEEA3A20 31 20D7E8F1EBEE3A20 30");
    // The lowest 16-bit value, whose sign is the single byte 2D before the digits 3332373638.
    QTest::newRow("negative, sign only") << u"x"_s << u"1"_s << u" Число: "_s << -32768
                                         << QByteArray("0D0A 20C8ECFF3A20 78 20CFEEEFFBF2EEEA3A20 31 "
                                                       "20D7E8F1EBEE3A20 2D3332373638");
    QTest::newRow("largest") << u"x"_s << u"1"_s << u" Число: "_s << 32767
                             << QByteArray("0D0A 20C8ECFF3A20 78 20CFEEEFFBF2EEEA3A20 31 20D7E8F1EBEE3A20 3332373637");
}

void TestRecordLine::bytesOfEachPiece()
{
    // Guards against a label with a wrong letter or space, a missing CR LF, trimming, or padded digits.
    QFETCH(QString, name);
    QFETCH(QString, attemptsText);
    QFETCH(QString, detailLabel);
    QFETCH(int, value);
    QFETCH(QByteArray, hex);

    // The column is an int, but the rows stay within -32768 to 32767, so the cast changes no
    // value.
    const QString line = RecordLine(name, attemptsText, detailLabel, std::int16_t(value));
    // Both sides are printed as spaced upper-case hex, so a mismatch shows readable bytes instead
    // of raw Cyrillic ones.
    QCOMPARE(Cp1251::Encode(line).toHex(' ').toUpper(), QByteArray::fromHex(hex).toHex(' ').toUpper());
}

QTEST_GUILESS_MAIN(TestRecordLine)
#include "tst_recordline.moc"
