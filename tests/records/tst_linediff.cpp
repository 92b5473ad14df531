// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "records/linediff.h"

#include <QTest>

#include <vector>

class TestLineDiff : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hunks_data();
    void hunks();
    void fewestLines();
};

namespace
{
// One line per letter, each letter its own digest.
std::vector<quint64> lines(const char *letters)
{
    std::vector<quint64> digests;
    for (const char *c = letters; *c; ++c)
        digests.push_back(quint64(*c));
    return digests;
}

// The second text made from the first and the hunks, or an empty list where they do not fit the first.
std::vector<quint64> applied(
    const std::vector<quint64> &before, const std::vector<quint64> &after, const QList<DiffHunk> &hunks)
{
    std::vector<quint64> made;
    qsizetype kept = 0;
    for (const DiffHunk &hunk : hunks) {
        made.insert(made.end(), before.begin() + kept, before.begin() + hunk.beforeBegin);
        made.insert(made.end(), after.begin() + hunk.afterBegin, after.begin() + hunk.afterEnd);
        kept = hunk.beforeEnd;
    }
    made.insert(made.end(), before.begin() + kept, before.end());
    return made;
}
} // namespace

void TestLineDiff::hunks_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<qsizetype>("maxEdits");
    QTest::addColumn<QList<DiffHunk>>("hunks");

    QTest::newRow("the same") << QByteArray("abc") << QByteArray("abc") << DefaultMaxEdits << QList<DiffHunk>();
    QTest::newRow("put in at the end") << QByteArray("ab") << QByteArray("abc") << DefaultMaxEdits
                                       << QList<DiffHunk> {{2, 2, 2, 3}};
    QTest::newRow("removed in the middle")
        << QByteArray("abcd") << QByteArray("abd") << DefaultMaxEdits << QList<DiffHunk> {{2, 3, 2, 2}};
    QTest::newRow("changed at the start")
        << QByteArray("abc") << QByteArray("xbc") << DefaultMaxEdits << QList<DiffHunk> {{0, 1, 0, 1}};
    QTest::newRow("two changes, a common line between") << QByteArray("abcde") << QByteArray("xbcye") << DefaultMaxEdits
                                                        << QList<DiffHunk> {{0, 1, 0, 1}, {3, 4, 3, 4}};
    QTest::newRow("a common line found past a change") << QByteArray("abxcd") << QByteArray("ayybcd") << DefaultMaxEdits
                                                       << QList<DiffHunk> {{1, 1, 1, 3}, {2, 3, 4, 4}};
    // Beyond the bound the middle, between the common head and tail, is one hunk.
    QTest::newRow("beyond the bound") << QByteArray("abcdefgh") << QByteArray("axcxexgxh") << qsizetype(2)
                                      << QList<DiffHunk> {{1, 7, 1, 8}};
    QTest::newRow("lengths apart by more than the bound")
        << QByteArray("abcb") << QByteArray("axyzcwb") << qsizetype(2) << QList<DiffHunk> {{1, 3, 1, 6}};
}

void TestLineDiff::hunks()
{
    // Guards against a diff that pairs lines that differ, splits one change in two, or gives up within
    // its bound.
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(qsizetype, maxEdits);
    QFETCH(QList<DiffHunk>, hunks);

    const std::vector<quint64> a = lines(before.constData());
    const std::vector<quint64> b = lines(after.constData());
    const QList<DiffHunk> found = DiffLines(a, b, maxEdits);
    QCOMPARE(found, hunks);
    QVERIFY(applied(a, b, found) == b);
}

void TestLineDiff::fewestLines()
{
    // Guards against a script longer than needed where common lines repeat: 7 and 6 lines with 4 in
    // common in order need 5 lines removed or put in.
    const std::vector<quint64> a = lines("abcabba");
    const std::vector<quint64> b = lines("cbabac");
    const QList<DiffHunk> found = DiffLines(a, b);
    qsizetype edits = 0;
    for (const DiffHunk &hunk : found)
        edits += (hunk.beforeEnd - hunk.beforeBegin) + (hunk.afterEnd - hunk.afterBegin);
    QCOMPARE(edits, qsizetype(5));
    QVERIFY(applied(a, b, found) == b);
}

QTEST_GUILESS_MAIN(TestLineDiff)
#include "tst_linediff.moc"
