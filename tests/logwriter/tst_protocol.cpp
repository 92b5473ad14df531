// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "logwriter/logdigest.h"
#include "logwriter/protocol.h"

#include <QRandomGenerator>
#include <QTest>

using namespace LogWriter;

Q_DECLARE_METATYPE(std::string)

namespace
{
const LogState someLog {2049, 131075, 10240, 0x89ab01cd23ef4567};

std::string header(std::string_view operation, std::size_t length)
{
    return "rek-writer 1\nid 0123456789abcdef\nknown 2049 131075 10240 89ab01cd23ef4567\n" + std::string(operation)
        + ' ' + std::to_string(length) + '\n';
}

// The CRC a bit at a time, as the polynomial defines it.
std::uint64_t bitwiseDigest(std::string_view bytes, std::uint64_t before)
{
    std::uint64_t crc = ~before;
    for (const char byte : bytes) {
        crc ^= static_cast<unsigned char>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ ((crc & 1) ? 0xC96C5795D7870F42 : 0);
    }
    return ~crc;
}
} // namespace

class TestProtocol : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void digestIsCrc64AndStreams();
    void digestOfLongTextsIsTheCrc_data();
    void digestOfLongTextsIsTheCrc();
    void requestRoundTrips_data();
    void requestRoundTrips();
    void badRequestsAreRefused_data();
    void badRequestsAreRefused();
    void answerRoundTrips_data();
    void answerRoundTrips();
    void badAnswersAreRefused_data();
    void badAnswersAreRefused();
};

void TestProtocol::digestIsCrc64AndStreams()
{
    // The published check value of this CRC-64: a table built from the wrong polynomial or a slice taken
    // in the wrong byte order changes it.
    QCOMPARE(LogDigest("123456789"), std::uint64_t(0x995dc9bbdf1939fa));
    QCOMPARE(LogDigest(""), EmptyDigest);
    // Streaming at every cut of a text longer than one eight-byte step, so that both the sliced loop and
    // the tail meet a carried register.
    const std::string text = "Иванов 12 05.01.2027\r\nПетров 9 06.01.2027\r\n";
    const std::uint64_t whole = LogDigest(text);
    for (std::size_t cut = 0; cut <= text.size(); ++cut)
        QCOMPARE(
            LogDigest(std::string_view(text).substr(cut), LogDigest(std::string_view(text).substr(0, cut))), whole);
}

void TestProtocol::digestOfLongTextsIsTheCrc_data()
{
    QTest::addColumn<int>("length");
    // Around the length from which the digest folds 64 bytes a step, and past it by every kind of rest:
    // whole lanes of 16 bytes after the last 64, and bytes after the last lane.
    QTest::newRow("below folding") << 255;
    QTest::newRow("where folding starts") << 256;
    QTest::newRow("one step and a lane") << 256 + 64 + 16;
    QTest::newRow("three lanes and seven bytes") << 256 + 48 + 7;
    QTest::newRow("a mebibyte and fifteen bytes") << (1 << 20) + 15;
}

void TestProtocol::digestOfLongTextsIsTheCrc()
{
    QFETCH(int, length);
    // Random bytes at every alignment, carrying on from a register that is neither all ones nor zero.
    std::string text(std::size_t(length) + 16, '\0');
    QRandomGenerator random {quint32(length)};
    for (char &byte : text)
        byte = char(random.bounded(256));
    const std::uint64_t before = 0x0123456789abcdef;
    for (std::size_t offset = 0; offset < 16; ++offset) {
        const std::string_view bytes = std::string_view(text).substr(offset, std::size_t(length));
        QCOMPARE(LogDigest(bytes, before), bitwiseDigest(bytes, before));
    }
}

void TestProtocol::requestRoundTrips_data()
{
    QTest::addColumn<std::string>("text");
    QTest::addColumn<bool>("append");
    QTest::addColumn<bool>("known");
    QTest::addColumn<std::string>("bytes");

    QTest::newRow("append") << header("append", 5) + "ab\r\nc" << true << true << std::string("ab\r\nc");
    QTest::newRow("whole") << header("whole", 2) + "\n\n" << false << true << std::string("\n\n");
    QTest::newRow("empty bytes") << header("whole", 0) << false << true << std::string();
    QTest::newRow("no log seen") << std::string("rek-writer 1\nid ffffffffffffffff\nknown none\nappend 3\nxyz") << true
                                 << false << std::string("xyz");
    // The bytes are taken as they are: a line that looks like a header is not one.
    QTest::newRow("bytes like a header") << header("append", 13) + "rek-writer 1\n"
                                         << true << true << std::string("rek-writer 1\n");
}

void TestProtocol::requestRoundTrips()
{
    QFETCH(std::string, text);
    QFETCH(bool, append);
    QFETCH(bool, known);
    QFETCH(std::string, bytes);

    const auto request = ParseRequest(text);
    QVERIFY(request);
    QCOMPARE(request->operation, append ? Operation::Append : Operation::Whole);
    QCOMPARE(request->known.has_value(), known);
    if (known)
        QVERIFY(*request->known == someLog);
    QCOMPARE(request->bytes, std::vector<std::string_view> {bytes});
    QCOMPARE(FormatRequest(*request), text);
}

void TestProtocol::badRequestsAreRefused_data()
{
    QTest::addColumn<std::string>("text");

    const std::string good = header("append", 3) + "abc";
    QVERIFY(ParseRequest(good));
    auto replaced = [&good](std::string_view from, std::string_view to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };

    QTest::newRow("empty") << std::string();
    QTest::newRow("wrong magic") << replaced("rek-writer 1", "rek-writer 2");
    QTest::newRow("CR LF header") << replaced("rek-writer 1\n", "rek-writer 1\r\n");
    QTest::newRow("missing id") << replaced("id 0123456789abcdef\n", "");
    QTest::newRow("short id") << replaced("0123456789abcdef", "123456789abcdef");
    QTest::newRow("upper-case hex") << replaced("0123456789abcdef", "0123456789ABCDEF");
    QTest::newRow("missing known") << replaced("known 2049 131075 10240 89ab01cd23ef4567\n", "");
    QTest::newRow("known short a field") << replaced("2049 131075", "131075");
    QTest::newRow("known an extra field") << replaced("10240", "10240 7");
    QTest::newRow("known none and more") << replaced("2049 131075 10240 89ab01cd23ef4567", "none 1");
    QTest::newRow("double space") << replaced("2049 131075", "2049  131075");
    QTest::newRow("trailing space") << replaced("append 3", "append 3 ");
    QTest::newRow("non-digit size") << replaced("10240", "10x40");
    QTest::newRow("signed size") << replaced("10240", "-10240");
    QTest::newRow("leading zero") << replaced("10240", "010240");
    QTest::newRow("inode past 64 bits") << replaced("131075", "18446744073709551616");
    QTest::newRow("unknown operation") << replaced("append", "prepend");
    QTest::newRow("length short of the bytes") << replaced("append 3", "append 2");
    QTest::newRow("length past the bytes") << replaced("append 3", "append 4");
    QTest::newRow("trailing bytes") << good + "\n";
    QTest::newRow("no length") << replaced("append 3", "append");
    QTest::newRow("cut in the header") << good.substr(0, 20);
    QTest::newRow("too large") << header("whole", std::size_t(MaxLogSize) + 1) + std::string(MaxLogSize + 1, 'x');
}

void TestProtocol::badRequestsAreRefused()
{
    QFETCH(std::string, text);
    QVERIFY(!ParseRequest(text));
}

void TestProtocol::answerRoundTrips_data()
{
    QTest::addColumn<std::string>("text");

    QTest::newRow("written") << std::string("written 2049 131075 10297 0123456789abcdef\nfolder /var/games/x\n");
    QTest::newRow("changed") << std::string("changed 2049 131075 10400 fedcba9876543210\nfolder /f\n");
    QTest::newRow("changed, no log") << std::string("changed none\nfolder /f\n");
    QTest::newRow("refused") << std::string("refused lock 11\nfolder /f\n");
    for (const char *each : {"badrequest", "notplain", "toolarge", "lock", "folder", "owner", "io"})
        QTest::addRow("refused %s", each) << "refused " + std::string(each) + " 0\nfolder /f\n";
    QTest::newRow("a folder with spaces") << std::string("refused io 5\nfolder /home/a b/rek\n");
    QTest::newRow("copies") << std::string("written 1 2 3 0000000000000000\nfolder /f\n"
                                           "copy replaced rek-20270103-101500-1.log\n"
                                           "copy trimmed rek-20270103-101500-2.log\n");
}

void TestProtocol::answerRoundTrips()
{
    QFETCH(std::string, text);
    const auto answer = ParseAnswer(text);
    QVERIFY(answer);
    QCOMPARE(FormatAnswer(*answer), text);
}

void TestProtocol::badAnswersAreRefused_data()
{
    QTest::addColumn<std::string>("text");

    QTest::newRow("empty") << std::string();
    QTest::newRow("no folder") << std::string("written 1 2 3 0000000000000000\n");
    QTest::newRow("empty folder") << std::string("written 1 2 3 0000000000000000\nfolder \n");
    QTest::newRow("written none") << std::string("written none\nfolder /f\n");
    QTest::newRow("unknown outcome") << std::string("skipped 1 2 3 0000000000000000\nfolder /f\n");
    QTest::newRow("unknown refusal") << std::string("refused tired 0\nfolder /f\n");
    QTest::newRow("refusal without errno") << std::string("refused io\nfolder /f\n");
    QTest::newRow("unknown copy kind") << std::string("refused io 5\nfolder /f\ncopy kept rek-1.log\n");
    QTest::newRow("copy without LF") << std::string("refused io 5\nfolder /f\ncopy replaced rek-1.log");
    QTest::newRow("folder without LF") << std::string("refused io 5\nfolder /f");
}

void TestProtocol::badAnswersAreRefused()
{
    QFETCH(std::string, text);
    QVERIFY(!ParseAnswer(text));
}

QTEST_GUILESS_MAIN(TestProtocol)
#include "tst_protocol.moc"
