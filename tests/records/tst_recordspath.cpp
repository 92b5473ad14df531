// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/appfolder.h"
#include "records/recordspath.h"
#include "tests/support/overriddenfolders.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestRecordsPath : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void followsTheApplicationFolder_data();
    void followsTheApplicationFolder();
    void formedAnewAtEachCall();
};

void TestRecordsPath::cleanup()
{
    OverrideAppFolder(QString());
}

void TestRecordsPath::followsTheApplicationFolder_data()
{
    AddOverriddenFolderRows();
}

void TestRecordsPath::followsTheApplicationFolder()
{
    // Guards against a doubled or missing separator, or a log placed anywhere but rek/ in the program's folder.
    QFETCH(QString, folder);
    QFETCH(QString, recordsPath);

    OverrideAppFolder(folder);
    QCOMPARE(RecordsPath(), recordsPath);
}

void TestRecordsPath::formedAnewAtEachCall()
{
    // Guards against a path worked out once and kept, which would miss a change of the application folder.
    OverrideAppFolder(u"/first"_s);
    QCOMPARE(RecordsPath(), u"/first/rek/rek.log"_s);
    OverrideAppFolder(u"/second"_s);
    QCOMPARE(RecordsPath(), u"/second/rek/rek.log"_s);
    OverrideAppFolder(QString());
    QCOMPARE(RecordsPath(), QCoreApplication::applicationDirPath() + u"/rek/rek.log"_s);
}

QTEST_GUILESS_MAIN(TestRecordsPath)
#include "tst_recordspath.moc"
