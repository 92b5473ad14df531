// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "records/linediff.h"
#include "records/logmerge.h"

#include <QTest>

class TestLogMerge : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void merge_data();
    void merge();
    void rewriteBeyondTheDiffsBound();
};

namespace
{
// The rows' texts with "|" for each CR LF, so that a row reads as its lines.
QByteArray lines(const char *text)
{
    return QByteArray(text).replace('|', "\r\n");
}
} // namespace

void TestLogMerge::merge_data()
{
    QTest::addColumn<QByteArray>("loaded");
    QTest::addColumn<QByteArray>("box");
    QTest::addColumn<QByteArray>("now");
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<bool>("conflict");

    // A log as the games write it: each record starts with CR LF, the last line has none after it.
    QTest::newRow("edits apart") << lines("|a|b|c|d|e") << lines("|a|B|c|d|e|p") << lines("|a|b|c|D|e|o")
                                 << lines("|a|B|c|D|e|o|p") << false;
    QTest::newRow("edits on adjacent lines")
        << lines("|a|b|c") << lines("|a|B|c") << lines("|a|b|C") << lines("|a|B|C") << false;
    QTest::newRow("the same line changed by both")
        << lines("|a|b|c") << lines("|a|B|c|p") << lines("|a|beta|c") << lines("|a|B|c|p") << true;
    QTest::newRow("the same line changed alike")
        << lines("|a|b|c") << lines("|a|B|c") << lines("|a|B|c") << lines("|a|B|c") << false;
    QTest::newRow("others appended") << lines("|a|b") << lines("|a|b|p") << lines("|a|b|o1|o2") << lines("|a|b|o1|o2|p")
                                     << false;
    QTest::newRow("others changed a line")
        << lines("|a|b|c") << lines("|a|b|c|p") << lines("|a|B|c") << lines("|a|B|c|p") << false;
    QTest::newRow("others removed a line")
        << lines("|a|b|c") << lines("|a|b|c|p") << lines("|a|c") << lines("|a|c|p") << false;
    QTest::newRow("others removed a line the player changed")
        << lines("|a|b|c") << lines("|a|B|c") << lines("|a|c") << lines("|a|B|c") << true;
    QTest::newRow("the player removed a line")
        << lines("|a|b|c") << lines("|a|c|p") << lines("|a|b|c|o") << lines("|a|c|o|p") << false;
    QTest::newRow("the player removed a line others changed")
        << lines("|a|b|c") << lines("|a|c") << lines("|a|B|c") << lines("|a|c") << true;
    QTest::newRow("both removed lines, partly the same")
        << lines("|a|b|c|d") << lines("|a|d") << lines("|a|c|d") << lines("|a|d") << false;
    QTest::newRow("both appended: the others' records first")
        << lines("|a") << lines("|a|p") << lines("|a|o") << lines("|a|o|p") << false;
    // Two games may well write the same record; neither is lost.
    QTest::newRow("both appended the same record")
        << lines("|a") << lines("|a|x") << lines("|a|x") << lines("|a|x|x") << false;
    // The new record goes after the others' even when the line before it was changed.
    QTest::newRow("the last line corrected and a record appended")
        << lines("|a|b") << lines("|a|B|p") << lines("|a|b|o") << lines("|a|B|o|p") << false;
    QTest::newRow("the box untouched but for the record")
        << lines("|a|b|c") << lines("|a|b|c|p") << lines("|A|c") << lines("|A|c|p") << false;
    QTest::newRow("the log deleted or cut to nothing")
        << lines("|a|b") << lines("|a|B|p") << QByteArray() << lines("|a|B|p") << false;
    QTest::newRow("others emptied their box")
        << lines("|a|b") << lines("|a|b|p") << lines("|o") << lines("|o|p") << false;
    QTest::newRow("the player emptied the box")
        << lines("|a|b") << lines("|p") << lines("|a|b|o") << lines("|o|p") << false;
    // The last line is the same line whether a CR LF follows it or not.
    QTest::newRow("a last line without CR LF") << QByteArray("a\r\nb") << QByteArray("A\r\nb")
                                               << QByteArray("a\r\nb\r\nc") << QByteArray("A\r\nb\r\nc") << false;
    QTest::newRow("a log that ends in CR LF")
        << lines("a|b|") << lines("a|b|p|") << lines("a|b|o|") << lines("a|b|o|p|") << false;
    // A lone CR or LF is part of its line: cutting there would make the player's change two lines, the
    // second of which others did not touch.
    QTest::newRow("lone CR and LF inside lines")
        << lines("|a\rb|c\nd") << lines("|a\rB|c\nd|p") << lines("|a\rb|c\nD") << lines("|a\rB|c\nD|p") << false;
    QTest::newRow("an empty text as loaded") << QByteArray() << lines("|p") << lines("|o") << lines("|o|p") << false;
}

void TestLogMerge::merge()
{
    // Guards against a save of an edited box dropping what others wrote since it was loaded, or the
    // player's edits, and against a conflict told where there is none.
    QFETCH(QByteArray, loaded);
    QFETCH(QByteArray, box);
    QFETCH(QByteArray, now);
    QFETCH(QByteArray, log);
    QFETCH(bool, conflict);

    const MergedLog merged = MergeLog(LineDigests(loaded), box, now);
    QCOMPARE(merged.text, log);
    QCOMPARE(merged.conflict, conflict);
    if (loaded.isEmpty()) {
        // No digests at all is the empty text too.
        QCOMPARE(MergeLog({}, box, now).text, log);
    }
}

void TestLogMerge::rewriteBeyondTheDiffsBound()
{
    // Guards against a box changed in more places than the diff follows losing the others' record or
    // the player's lines: the player's whole middle replaces the loaded one, the others' appended
    // record stays after it.
    QByteArray loaded;
    QByteArray box;
    for (int i = 0; i < 3 * DefaultMaxEdits; ++i) {
        loaded += "\r\n line " + QByteArray::number(i);
        box += "\r\n line " + QByteArray::number(i) + (i % 2 ? "" : " corrected");
    }
    const QByteArray now = loaded + "\r\n o";
    const MergedLog merged = MergeLog(LineDigests(loaded), QByteArray(box + "\r\n p"), now);
    QCOMPARE(merged.text, QByteArray(box + "\r\n o\r\n p"));
    QVERIFY(!merged.conflict);
}

QTEST_GUILESS_MAIN(TestLogMerge)
#include "tst_logmerge.moc"
