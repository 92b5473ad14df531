// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/appfolder.h"
#include "tests/support/overriddenfolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{
// The argument with which this executable only prints AppFolder(), for the tests that start it.
constexpr char PrintAppFolder[] = "--print-app-folder";

// The ways a program file is reached through links: /usr/games/tessmir is a relative link into the
// application folder.
enum class Route { AbsoluteLink, RelativeLink, LinkToLink, LinkedFolder };

bool MakeLink(const QString &target, const QString &link)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
}
} // namespace

class TestAppFolder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void isTheExecutablesFolder();
    void isTheRealFolderWhenStartedThroughALink_data();
    void isTheRealFolderWhenStartedThroughALink();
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

void TestAppFolder::isTheRealFolderWhenStartedThroughALink_data()
{
    QTest::addColumn<Route>("route");

    QTest::newRow("absolute link") << Route::AbsoluteLink;
    QTest::newRow("relative link from another folder") << Route::RelativeLink;
    QTest::newRow("link to a link") << Route::LinkToLink;
    QTest::newRow("program in a linked folder") << Route::LinkedFolder;
}

void TestAppFolder::isTheRealFolderWhenStartedThroughALink()
{
    // Guards a folder taken from the path the program was started by: started through a link in
    // /usr/games, a game would look for rek/rek.log there instead of beside its real program file.
    QFETCH(Route, route);
    const QString program = QCoreApplication::applicationFilePath();
    const QString realFolder = QFileInfo(program).canonicalPath();
    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString games = dir.filePath(u"games"_s);
    QVERIFY(QDir().mkdir(games));

    QString started = games + u"/game"_s;
    switch (route) {
    case Route::AbsoluteLink:
        QVERIFY(MakeLink(program, started));
        break;
    case Route::RelativeLink:
        QVERIFY(MakeLink(QDir(games).relativeFilePath(program), started));
        break;
    case Route::LinkToLink:
        QVERIFY(MakeLink(QDir(games).relativeFilePath(program), games + u"/second"_s));
        QVERIFY(MakeLink(u"second"_s, started));
        break;
    case Route::LinkedFolder:
        QVERIFY(MakeLink(realFolder, dir.filePath(u"folder"_s)));
        started = dir.filePath(u"folder/"_s) + QFileInfo(program).fileName();
        break;
    }

    QProcess child;
    child.start(started, {QString::fromLatin1(PrintAppFolder)});
    QVERIFY2(child.waitForFinished(), qPrintable(child.errorString()));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    QCOMPARE(QString::fromLocal8Bit(child.readAllStandardOutput()), realFolder);
}

void TestAppFolder::overriddenFolderHasNoTrailingSeparator_data()
{
    AddOverriddenFolderRows();
}

void TestAppFolder::overriddenFolderHasNoTrailingSeparator()
{
    // Guards against a trailing or doubled separator kept from the folder given, or the root folder cut to
    // nothing.
    QFETCH(QString, folder);
    QFETCH(QString, appFolder);

    OverrideAppFolder(folder);
    QCOMPARE(AppFolder(), appFolder);
    OverrideAppFolder(QString());
    QCOMPARE(AppFolder(), QCoreApplication::applicationDirPath());
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], PrintAppFolder) == 0) {
        std::fputs(QFile::encodeName(AppFolder()).constData(), stdout);
        return 0;
    }
    TestAppFolder test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_appfolder.moc"
