// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "records/failuremessage.h"
#include "records/logcopies.h"
#include "records/unfinishedrewrites.h"
#include "tests/support/filecontent.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/tempappfolder.h"

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestUnfinishedRewrites : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachIsNamedOnceWithItsContent();
};

void TestUnfinishedRewrites::eachIsNamedOnceWithItsContent()
{
    // Guards against a rewrite in place that a kill cut short going unseen, its copy lost or named at
    // every start, and against a finished save's copy taken for an unfinished one.
    const TempAppFolder folder;
    const QString finished = std::get<QString>(LogCopies::Keep("kept after a changed log", false));
    const QString first = std::get<QString>(LogCopies::Keep("the log before rewrite 1", true));
    const QString second = std::get<QString>(LogCopies::Keep("the log before rewrite 2", true));
    QVERIFY(first.endsWith(u".unfinished.log"_s));
    QVERIFY(first != second);

    ScriptedDialogs dialogs;
    ReportUnfinishedRewrites(dialogs);
    QCOMPARE(dialogs.messages.size(), 1);
    QStringList kept = TempAppFolder::copies();
    QCOMPARE(kept.size(), 3);
    QVERIFY(kept.contains(finished));
    kept.removeOne(finished);
    QCOMPARE(dialogs.messages.first(), UnfinishedRewritesMessage(kept));
    QByteArrayList contents;
    for (const QString &copy : kept) {
        QVERIFY2(!copy.contains(u".unfinished"_s), qPrintable(copy));
        QVERIFY(dialogs.messages.first().contains(QDir::toNativeSeparators(copy)));
        contents.append(ContentOf(copy));
    }
    std::sort(contents.begin(), contents.end());
    QCOMPARE(contents, (QByteArrayList {"the log before rewrite 1", "the log before rewrite 2"}));

    ReportUnfinishedRewrites(dialogs);
    QCOMPARE(dialogs.messages.size(), 1);
}

QTEST_GUILESS_MAIN(TestUnfinishedRewrites)
#include "tst_unfinishedrewrites.moc"
