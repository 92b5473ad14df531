// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/cp1251.h"
#include "tests/support/anyscript.h"
#include "tests/support/bytevalues.h"

#include <QRandomGenerator>
#include <QTest>

#include <cerrno>
#include <iconv.h>
#include <optional>

using namespace Qt::StringLiterals;

namespace
{
// One conversion through glibc's iconv; nothing when iconv has no mapping for the input.
class Iconv
{
public:
    Iconv(const char *to, const char *from) : m_cd(iconv_open(to, from)) { }
    ~Iconv()
    {
        if (m_cd != iconv_t(-1))
            iconv_close(m_cd);
    }
    Iconv(const Iconv &) = delete;
    Iconv &operator=(const Iconv &) = delete;

    bool isOpen() const { return m_cd != iconv_t(-1); }

    std::optional<QByteArray> convert(QByteArray input)
    {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        QByteArray output(64, '\0');
        char *in = input.data();
        size_t inLeft = size_t(input.size());
        char *out = output.data();
        size_t outLeft = size_t(output.size());
        if (iconv(m_cd, &in, &inLeft, &out, &outLeft) == size_t(-1) || inLeft != 0)
            return std::nullopt;
        if (iconv(m_cd, nullptr, nullptr, &out, &outLeft) == size_t(-1))
            return std::nullopt;
        output.truncate(out - output.data());
        return output;
    }

private:
    iconv_t m_cd;
};

// The code point that iconv gives for one Windows-1251 byte, or nothing when it has none.
std::optional<char32_t> IconvDecode(unsigned char byte)
{
    Iconv cd("UTF-32LE", "CP1251");
    if (!cd.isOpen())
        return std::nullopt;
    const std::optional<QByteArray> out = cd.convert(QByteArray(1, char(byte)));
    if (!out || out->size() != 4)
        return std::nullopt;
    const auto *u = reinterpret_cast<const unsigned char *>(out->constData());
    return char32_t(u[0] | u[1] << 8 | u[2] << 16 | u[3] << 24);
}

// Each UTF-16 unit of a text as a character of its own, lone surrogate halves included.
QList<char32_t> UnitsOf(QStringView text)
{
    QList<char32_t> units;
    for (const QChar c : text)
        units.append(c.unicode());
    return units;
}

// A text of at least `size` UTF-16 units drawn from the given characters, each as likely as the others;
// one outside the BMP takes two units.
QString RandomText(QRandomGenerator &random, const QList<char32_t> &characters, qsizetype size)
{
    QString text;
    while (text.size() < size) {
        const char32_t c = characters.at(random.bounded(int(characters.size())));
        if (c > 0xFFFF)
            text += QStringView(QChar::fromUcs4(c));
        else
            text += QChar(char16_t(c));
    }
    return text;
}
} // namespace

class TestCp1251 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void eachByteAsIconvDecodesIt_data();
    void eachByteAsIconvDecodesIt();
    void everyCharacterAsIconvEncodesIt();
    void textInAnyScript_data();
    void textInAnyScript();
    void everyByteSurvivesDecodeAndEncode();
    void fastPathEncodesAsTheTable_data();
    void fastPathEncodesAsTheTable();
};

void TestCp1251::initTestCase()
{
    Iconv cd("UTF-32LE", "CP1251");
    QVERIFY2(cd.isOpen(), "glibc's iconv has no CP1251 here (package libc6 or its gconv modules missing)");
}

void TestCp1251::eachByteAsIconvDecodesIt_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<uint>("expected");

    for (int b = 0; b < 256; ++b) {
        const std::optional<char32_t> c = IconvDecode(static_cast<unsigned char>(b));
        // iconv leaves only 98 unmapped; it stands for the C1 control of the same number.
        if (b == 0x98)
            QVERIFY2(!c, "iconv now maps byte 98; the exception below is no longer needed");
        QVERIFY2(c || b == 0x98, qPrintable(u"iconv has no character for byte %1"_s.arg(b, 2, 16)));
        QTest::addRow("%02X", b) << b << uint(c ? *c : 0x0098);
    }
}

void TestCp1251::eachByteAsIconvDecodesIt()
{
    // Guards against a typo in the table: one wrong letter in a name or label read from the log.
    QFETCH(int, byte);
    QFETCH(uint, expected);

    const QString text = Cp1251::Decode(QByteArray(1, char(byte)));
    QCOMPARE(text.size(), 1);
    QCOMPARE(uint(text.at(0).unicode()), expected);
    QCOMPARE(Cp1251::Encode(text), QByteArray(1, char(byte)));
    QCOMPARE(Cp1251::EncodeChar(char32_t(expected)), char(byte));
}

void TestCp1251::everyCharacterAsIconvEncodesIt()
{
    // Guards against a byte for a character Windows-1251 lacks, or "?" for one it holds (checked against iconv).
    Iconv cd("CP1251", "UTF-16LE");
    QVERIFY(cd.isOpen());
    for (char32_t c = 0; c < 0x10000; ++c) {
        if (c >= 0xD800 && c < 0xE000)
            continue;
        const char16_t unit = char16_t(c);
        const QByteArray utf16(reinterpret_cast<const char *>(&unit), 2);
        const std::optional<QByteArray> fromIconv = cd.convert(utf16);
        const QByteArray expected = c == 0x0098 ? QByteArray("\x98") : fromIconv.value_or(QByteArray("?"));
        const QByteArray actual = Cp1251::Encode(QStringView(&unit, 1));
        if (actual != expected)
            QFAIL(qPrintable(u"U+%1 encodes as %2, iconv as %3"_s.arg(uint(c), 4, 16, QChar(u'0'))
                                 .arg(QString::fromLatin1(actual.toHex()), QString::fromLatin1(expected.toHex()))));
        QCOMPARE(QByteArray(1, Cp1251::EncodeChar(c)), expected);
    }
}

void TestCp1251::textInAnyScript_data()
{
    AddTextInAnyScriptRows();
}

void TestCp1251::textInAnyScript()
{
    // Guards against byte 1A (Qt's own encoder), two "?" for a surrogate pair, or a dropped character.
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);

    QCOMPARE(Cp1251::Encode(text), bytes);
}

void TestCp1251::everyByteSurvivesDecodeAndEncode()
{
    // Guards against a load and save that changes any byte of the log, 98 included.
    const QByteArray bytes = AllByteValues() + AllByteValues();
    const QString text = Cp1251::Decode(bytes);
    QCOMPARE(text.size(), bytes.size());
    QCOMPARE(Cp1251::Encode(text), bytes);
}

void TestCp1251::fastPathEncodesAsTheTable_data()
{
    QTest::addColumn<QString>("text");

    // Runs of letters that go eight at a time, broken by characters that do not, at every offset.
    const QList<char32_t> latin = UnitsOf(u"azAZ09 :\r\n\t\u0000\u007F");
    const QList<char32_t> cyrillic = UnitsOf(u"АБВЭЮЯабвэюя");
    const QList<char32_t> table = UnitsOf(u"ЁёЂђ№€«»…\u00A0\u0098\u0080");
    const QList<char32_t> none
        = UnitsOf(u"\u040F\u0450\u0409\u0400\u03A9é\u4E2D\uFFFD") + QList<char32_t> {0x1F600, 0x10348};
    const QList<char32_t> surrogateHalves {0xD83D, 0xDBFF, 0xDE00, 0xDC00};
    const QList<char32_t> borders {0x7F, 0x80, 0x40F, 0x410, 0x44F, 0x450, 0x350, 0xC0, 0xFF, 0x8410};
    const struct {
        const char *name;
        QList<char32_t> alphabet;
    } mixes[] = {
        {"Latin and Cyrillic", latin + cyrillic},
        {"mostly Cyrillic, some by the table", cyrillic + cyrillic + cyrillic + table},
        {"mostly Latin, some unmappable", latin + latin + latin + none},
        {"surrogate halves among letters", latin + cyrillic + surrogateHalves},
        {"the borders of both ranges", borders + latin},
        {"everything", latin + cyrillic + table + none + surrogateHalves + borders},
    };
    QRandomGenerator random(1251);
    for (const auto &mix : mixes) {
        for (const qsizetype size : {qsizetype(1), qsizetype(7), qsizetype(8), qsizetype(9), qsizetype(17),
                 qsizetype(64), qsizetype(1000), qsizetype(70'000)}) {
            for (int copy = 0; copy < 3; ++copy)
                QTest::addRow("%s, %lld units, %d", mix.name, qlonglong(size), copy)
                    << RandomText(random, mix.alphabet, size);
        }
    }
}

void TestCp1251::fastPathEncodesAsTheTable()
{
    // Guards against the eight-at-a-time path giving other bytes than the table: a letter off by one at
    // the border of a range, a character outside both taken as one inside, or a lost or doubled byte
    // where the path hands over to the table and back.
    QFETCH(QString, text);

    QByteArray expected(text.size(), Qt::Uninitialized);
    expected.truncate(Cp1251::EncodeIntoByTable(text, expected.data()) - expected.data());
    QByteArray actual(text.size(), Qt::Uninitialized);
    actual.truncate(Cp1251::EncodeInto(text, actual.data()) - actual.data());
    QCOMPARE(actual, expected);
    QCOMPARE(Cp1251::Encode(text), expected);

    // Each offset of the text against the eight at a time.
    for (qsizetype from = 1; from < std::min<qsizetype>(text.size(), 9); ++from) {
        const QStringView rest = QStringView(text).sliced(from);
        QByteArray tableBytes(rest.size(), Qt::Uninitialized);
        tableBytes.truncate(Cp1251::EncodeIntoByTable(rest, tableBytes.data()) - tableBytes.data());
        QCOMPARE(Cp1251::Encode(rest), tableBytes);
    }
}

QTEST_GUILESS_MAIN(TestCp1251)
#include "tst_cp1251.moc"
