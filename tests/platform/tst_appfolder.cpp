#include "appfolder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTest>

using namespace Qt::StringLiterals;

class TestAppFolder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void isTheExecutablesFolder();
    void overriddenFolderHasNoTrailingSeparator_data();
    void overriddenFolderHasNoTrailingSeparator();
};

void TestAppFolder::cleanup()
{
    OverrideAppFolder(QString());
}

void TestAppFolder::isTheExecutablesFolder()
{
    // Guards against the working folder or a trailing separator in place of the executable's folder.
    const QString folder = AppFolder();
    QCOMPARE(folder, QFileInfo(QCoreApplication::applicationFilePath()).absolutePath());
    QVERIFY(!folder.endsWith(u'/'));
    QVERIFY(QFileInfo(folder).isDir());
}

void TestAppFolder::overriddenFolderHasNoTrailingSeparator_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << u"/opt/games"_s << u"/opt/games"_s;
    QTest::newRow("trailing separator") << u"/opt/games/"_s << u"/opt/games"_s;
    QTest::newRow("doubled separators") << u"/opt//games//"_s << u"/opt/games"_s;
    QTest::newRow("the root folder") << u"/"_s << u"/"_s;
}

void TestAppFolder::overriddenFolderHasNoTrailingSeparator()
{
    // Guards against a trailing separator kept from the folder given, or the root folder cut to nothing.
    QFETCH(QString, folder);
    QFETCH(QString, expected);

    OverrideAppFolder(folder);
    QCOMPARE(AppFolder(), expected);
    OverrideAppFolder(QString());
    QCOMPARE(AppFolder(), QCoreApplication::applicationDirPath());
}

QTEST_GUILESS_MAIN(TestAppFolder)
#include "tst_appfolder.moc"
