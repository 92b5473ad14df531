// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/numerictext.h"

#include <QTest>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

// Pins down the conversions between text and numbers with tables of input and expected output.
// NumericValue reads the longest numeric prefix and falls back to 0, ToNumber takes the whole text
// or gives nothing, and NumberText writes plain digits. The NumberText tests for doubles feed the
// result back into ToNumber, so the two must stay in step: a change in the written form has to
// remain readable.
class TestNumericText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void numericValue_data();
    void numericValue();
    void toNumberAcceptsANumber_data();
    void toNumberAcceptsANumber();
    void toNumberRefusesOtherText_data();
    void toNumberRefusesOtherText();
    void numberTextOfShort_data();
    void numberTextOfShort();
    void numberTextOfDouble_data();
    void numberTextOfDouble();
    void numberTextOfHugeWholeNumber_data();
    void numberTextOfHugeWholeNumber();
};

namespace
{
// Stands in the expected column for input too large for a double; numericValue treats it
// separately.
constexpr double infinity = std::numeric_limits<double>::infinity();
}

void TestNumericText::numericValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    QTest::newRow("empty") << QString() << 0.0;
    QTest::newRow("letters") << u"abc"_s << 0.0;
    QTest::newRow("digits then letters") << u"12abc"_s << 12.0;
    QTest::newRow("negative") << u"-3"_s << -3.0;
    QTest::newRow("plus sign") << u"+5"_s << 5.0;
    QTest::newRow("fraction") << u"2.5"_s << 2.5;
    QTest::newRow("fraction without integer part") << u".5"_s << 0.5;
    QTest::newRow("point without fraction digits") << u"7."_s << 7.0;
    // The point needs no digits after it even before an exponent: 1 times 10 to the 2nd is 100.
    QTest::newRow("point then exponent") << u"1.e2"_s << 100.0;
    QTest::newRow("exponent") << u"1e3"_s << 1000.0;
    QTest::newRow("capital exponent, negative") << u"25E-1"_s << 2.5;
    QTest::newRow("exponent with plus") << u"1e+2"_s << 100.0;
    // The exponent is 25 digits long but its value is 3, so a long exponent must not be taken for
    // a large one by its length.
    QTest::newRow("exponent with leading zeros") << u"1e0000000000000000000000003"_s << 1000.0;
    // An exponent mark counts as part of the number when digits follow it. Otherwise the number
    // ends before the e, so "1e", "1e+" and "4ex" give 1, 1 and 4.
    QTest::newRow("e without digits is ignored") << u"1e"_s << 1.0;
    QTest::newRow("e and sign without digits is ignored") << u"1e+"_s << 1.0;
    QTest::newRow("e then letter") << u"4ex"_s << 4.0;
    QTest::newRow("leading blanks") << u"  \t 42"_s << 42.0;
    // Blanks are skipped before the sign but not after it, so no digits are found and the result
    // is 0.
    QTest::newRow("blank between sign and digits") << u"- 3"_s << 0.0;
    QTest::newRow("two signs") << u"+-3"_s << 0.0;
    QTest::newRow("sign alone") << u"-"_s << 0.0;
    QTest::newRow("point alone") << u"."_s << 0.0;
    QTest::newRow("second point ends the number") << u"1.2.3"_s << 1.2;
    QTest::newRow("blank ends the number") << u"12 34"_s << 12.0;
    // The leading 0 is read and the x ends the number, so the result is 0 and not 16.
    QTest::newRow("hexadecimal is not read") << u"0x10"_s << 0.0;
    QTest::newRow("nan is not a number") << u"nan"_s << 0.0;
    QTest::newRow("inf is not a number") << u"inf"_s << 0.0;
    QTest::newRow("infinity is not a number") << u"-Infinity"_s << 0.0;
    // QChar::isDigit accepts these characters and QChar::isSpace accepts the no-break space below,
    // so the reader has to test for ASCII digits and plain blanks itself.
    QTest::newRow("full-width digits are not digits") << u"\uFF11\uFF12"_s << 0.0;
    QTest::newRow("Arabic-Indic digits are not digits") << u"\u0661\u0662"_s << 0.0;
    QTest::newRow("no-break space is not a blank") << u"\u00A05"_s << 0.0;
    QTest::newRow("leading zeros") << u"007"_s << 7.0;
    QTest::newRow("largest double") << u"1.7976931348623157e308"_s << std::numeric_limits<double>::max();
    // A 1 and 399 zeros make 1e399, beyond the largest double of about 1.8e308, so the result is
    // infinity with the sign of the text.
    QTest::newRow("400 digits") << (u"1"_s + QString(399, u'0')) << infinity;
    QTest::newRow("400 digits, negative") << (u"-9"_s + QString(399, u'9')) << -infinity;
    // The 1 stands at the 400th decimal place, so the digits alone mean 1e-400 and would underflow
    // to 0. With the exponent of 400 the value is exactly 1, so both parts must be combined before
    // the range is judged.
    QTest::newRow("long fraction made whole by its exponent") << (u"0."_s + QString(399, u'0') + u"1e400"_s) << 1.0;
    QTest::newRow("exponent too large") << u"1e999"_s << infinity;
    QTest::newRow("exponent too large, negative") << u"-1e999"_s << -infinity;
    // The exponent itself fits no integer type, so its digits cannot simply be added up; the row
    // at 5e-99999999999999999999999 is the same case towards 0.
    QTest::newRow("exponent beyond every integer type") << u"1e99999999999999999999999"_s << infinity;
    QTest::newRow("just beyond the largest double") << u"1.8e308"_s << infinity;
    QTest::newRow("underflow") << u"1e-999"_s << 0.0;
    QTest::newRow("underflow, negative exponent beyond every integer type") << u"5e-99999999999999999999999"_s << 0.0;
    QTest::newRow("underflow after a long zero fraction") << (u"0."_s + QString(400, u'0') + u"1"_s) << 0.0;
    QTest::newRow("smallest subnormal") << u"4.9406564584124654e-324"_s << std::numeric_limits<double>::denorm_min();
    // Zero stays zero whatever the exponent, so a large exponent alone must not lead to infinity.
    QTest::newRow("zero with huge exponent") << u"0e999999"_s << 0.0;
    QTest::newRow("100 000 digits") << (u"1"_s + QString(99'999, u'0')) << infinity;
    // The number takes 50,000 zeros, "1." and 49,998 zeros, which is 100,000 characters; the
    // letters after it end the prefix without changing the value.
    QTest::newRow("100 000 characters that make one")
        << (QString(50'000, u'0') + u"1."_s + QString(49'998, u'0') + u"xyz"_s) << 1.0;
}

void TestNumericText::numericValue()
{
    // Guards against a misread prefix, an exception or undefined behaviour on odd or huge input.
    QFETCH(QString, text);
    QFETCH(double, expected);

    const double value = NumericValue(text);
    // Infinities are checked by kind and sign, so that a positive one cannot pass for a negative
    // one. Finite values go to QCOMPARE, which allows doubles a tiny relative difference.
    if (std::isinf(expected)) {
        QVERIFY2(
            std::isinf(value) && std::signbit(value) == std::signbit(expected), qPrintable(QString::number(value)));
    } else {
        QCOMPARE(value, expected);
    }
}

void TestNumericText::toNumberAcceptsANumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    QTest::newRow("zero") << u"0"_s << 0.0;
    QTest::newRow("counter") << u"41"_s << 41.0;
    QTest::newRow("negative fraction") << u"-2.5"_s << -2.5;
    QTest::newRow("exponent") << u"1e3"_s << 1000.0;
    // Blanks are allowed on both sides, though the rest of the text must be the number.
    QTest::newRow("blanks around") << u" 7 "_s << 7.0;
    // 1e20 lies above the 64-bit integer range, which ends near 1.8e19, so the reading cannot go
    // through an integer.
    QTest::newRow("a long counter") << u"100000000000000000000"_s << 1e20;
}

void TestNumericText::toNumberAcceptsANumber()
{
    // Guards against refusing a counter text that NumberText or the start of a game wrote.
    QFETCH(QString, text);
    QFETCH(double, expected);

    const std::optional<double> value = ToNumber(text);
    // Returns from the test when the optional is empty, so the next line does not dereference
    // nothing.
    QVERIFY(value);
    QCOMPARE(*value, expected);
}

void TestNumericText::toNumberRefusesOtherText_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QString();
    QTest::newRow("blanks only") << u"  "_s;
    QTest::newRow("letters") << u"abc"_s;
    // This text and "1e" below have a prefix that NumericValue would read as 1; here the leftover
    // character makes the whole text invalid.
    QTest::newRow("number then letter") << u"1x"_s;
    QTest::newRow("number then incomplete exponent") << u"1e"_s;
    QTest::newRow("sign alone") << u"-"_s;
    QTest::newRow("two numbers") << u"1 2"_s;
}

void TestNumericText::toNumberRefusesOtherText()
{
    // Guards against ToNumber quietly reading a prefix like NumericValue does.
    QFETCH(QString, text);

    QVERIFY(!ToNumber(text).has_value());
}

void TestNumericText::numberTextOfShort_data()
{
    // The column holds int and the test narrows it to 16 bits. The rows run from -32768 to 32767,
    // so the cast changes no value.
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("zero") << 0 << u"0"_s;
    QTest::newRow("one") << 1 << u"1"_s;
    QTest::newRow("ten thousand") << 10000 << u"10000"_s;
    QTest::newRow("largest") << 32767 << u"32767"_s;
    QTest::newRow("negative") << -5 << u"-5"_s;
    QTest::newRow("smallest") << -32768 << u"-32768"_s;
}

void TestNumericText::numberTextOfShort()
{
    // Guards against a blank for the sign, grouping, or the locale's digits.
    QFETCH(int, value);
    QFETCH(QString, expected);

    QCOMPARE(NumberText(static_cast<std::int16_t>(value)), expected);
}

void TestNumericText::numberTextOfDouble_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("one") << 1.0 << u"1"_s;
    QTest::newRow("two") << 2.0 << u"2"_s;
    QTest::newRow("negative") << -3.0 << u"-3"_s;
    QTest::newRow("zero") << 0.0 << u"0"_s;
    // The sign of zero is dropped in the text. The read-back still matches, because 0.0 and -0.0
    // compare equal.
    QTest::newRow("negative zero") << -0.0 << u"0"_s;
    QTest::newRow("fraction") << 2.5 << u"2.5"_s;
    QTest::newRow("negative fraction") << -0.25 << u"-0.25"_s;
    // QString::number with its default format would give "1e+06" here.
    QTest::newRow("a million") << 1e6 << u"1000000"_s;
    QTest::newRow("beyond 32-bit") << 4294967296.0 << u"4294967296"_s;
    // This is 2 to the 53rd; above it, doubles can no longer hold each whole number.
    QTest::newRow("largest exact integer") << 9007199254740992.0 << u"9007199254740992"_s;
    QTest::newRow("1e15") << 1e15 << u"1000000000000000"_s;
    QTest::newRow("1e20") << 1e20 << u"100000000000000000000"_s;
    QTest::newRow("-1e20") << -1e20 << u"-100000000000000000000"_s;
    QTest::newRow("1e22") << 1e22 << u"10000000000000000000000"_s;
    // The exact digits of the value are expected, not the shortest digits that identify it padded
    // with zeros, which would end in 00000.
    QTest::newRow("2 to the 70th") << 1180591620717411303424.0 << u"1180591620717411303424"_s;
    // The sum is not the double nearest to 0.3, so the shorter text "0.3" would read back as
    // another value.
    QTest::newRow("fraction that needs 17 digits") << 0.1 + 0.2 << u"0.30000000000000004"_s;
}

void TestNumericText::numberTextOfDouble()
{
    // Guards against an exponent, point or grouping in a whole number, and a text that reads back otherwise.
    QFETCH(double, value);
    QFETCH(QString, expected);

    const QString text = NumberText(value);
    QCOMPARE(text, expected);
    // Comparing optionals makes a refused text fail the test without a dereference, and their
    // equality is exact, so the text must give back the very same double.
    QCOMPARE(ToNumber(text), std::optional(value));
}

void TestNumericText::numberTextOfHugeWholeNumber_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("digits");

    // A power of ten has one digit more than its exponent, so 1e100 needs 101 digits and 1e308
    // needs 309.
    QTest::newRow("1e100") << 1e100 << 101;
    QTest::newRow("1e308") << 1e308 << 309;
    QTest::newRow("largest double") << std::numeric_limits<double>::max() << 309;
    QTest::newRow("smallest double") << std::numeric_limits<double>::lowest() << 309;
}

void TestNumericText::numberTextOfHugeWholeNumber()
{
    // Guards against an exponent or a cut-off for whole numbers far beyond any integer type.
    QFETCH(double, value);
    QFETCH(int, digits);

    const QString text = NumberText(value);
    // The minus is cut off so that the digit count means the same for both signs; the lowest
    // double has 309 digits, like the largest.
    const QString unsignedText = value < 0 ? text.mid(1) : text;
    QCOMPARE(text.startsWith(u'-'), value < 0);
    QCOMPARE(unsignedText.size(), digits);
    // Any character outside 0 to 9 fails, which rules out a point, an exponent mark, grouping and
    // digits of other scripts.
    for (const QChar c : unsignedText)
        QVERIFY2(c >= u'0' && c <= u'9', qPrintable(text));
    QCOMPARE(ToNumber(text), std::optional(value));
}

// The conversions need no windows, so the test runs on a QCoreApplication, without a display.
QTEST_GUILESS_MAIN(TestNumericText)
#include "tst_numerictext.moc"
