#include "platform/appfolder.h"
#include "records/recordspath.h"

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
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("path");

    QTest::newRow("plain") << u"/opt/games"_s << u"/opt/games/rek/rek.log"_s;
    QTest::newRow("trailing separator") << u"/opt/games/"_s << u"/opt/games/rek/rek.log"_s;
    QTest::newRow("root") << u"/"_s << u"/rek/rek.log"_s;
    QTest::newRow("Cyrillic folder") << u"/home/игрок/игры"_s << u"/home/игрок/игры/rek/rek.log"_s;
}

void TestRecordsPath::followsTheApplicationFolder()
{
    // Guards against a doubled or missing separator, or a log placed anywhere but rek/ in the program's folder.
    QFETCH(QString, folder);
    QFETCH(QString, path);

    OverrideAppFolder(folder);
    QCOMPARE(RecordsPath(), path);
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
