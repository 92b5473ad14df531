// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "records/logcopies.h"
#include "records/maxlogsize.h"
#include "tests/support/filecontent.h"
#include "tests/support/tempappfolder.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestLogCopies : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void onlyTheNewestAreKept();
    void noCopyLargerThanTheLogMayBe();
};

void TestLogCopies::onlyTheNewestAreKept()
{
    // Guards against a log changed at every save filling the player's home with copies, and against the
    // pruning taking a copy that still guards a rewrite.
    const TempAppFolder folder;
    const QString guard = std::get<QString>(LogCopies::Keep("guard", true));
    QStringList made;
    for (int n = 0; n < 25; ++n)
        made.append(std::get<QString>(LogCopies::Keep("copy " + QByteArray::number(n), false)));

    const QStringList kept = TempAppFolder::copies();
    QCOMPARE(kept.size(), 21);
    QVERIFY(kept.contains(guard));
    for (int n = 5; n < 25; ++n)
        QVERIFY2(kept.contains(made[n]), qPrintable(made[n] + u" not in "_s + kept.join(u" "_s)));
    QCOMPARE(ContentOf(made.last()), QByteArray("copy 24"));
}

void TestLogCopies::noCopyLargerThanTheLogMayBe()
{
    const TempAppFolder folder;
    QVERIFY(std::holds_alternative<FileError>(LogCopies::Keep(QByteArray(MaxLogSize + 1, 'x'), false)));
    QCOMPARE(TempAppFolder::copies(), QStringList());
}

QTEST_GUILESS_MAIN(TestLogCopies)
#include "tst_logcopies.moc"
