// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
// The writer set-group-id in the package's layout, in a temporary folder that every account can reach:
// two accounts of no group save through it, and can write nothing of the score folder by hand. Run as
// root, which makes the accounts and the layout; skipped otherwise.

#include "logwriter/protocol.h"
#include "tests/logwriter/writerfolder.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace LogWriter;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(LogWriter::Operation)

namespace
{
const QString A = u"tessmir-a"_s;
const QString B = u"tessmir-b"_s;

// The exit status of a shell command run as `account` in the score folder.
int AsAccount(const QString &account, const QString &folder, const QString &command)
{
    QProcess shell;
    shell.setWorkingDirectory(folder);
    shell.start(u"runuser"_s, {u"-u"_s, account, u"--"_s, u"/bin/sh"_s, u"-c"_s, command});
    if (!shell.waitForFinished(-1) || shell.exitStatus() != QProcess::NormalExit)
        return -1;
    return shell.exitCode();
}
} // namespace

class TestWriterShared : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void accountsSaveThroughTheWriterOnly();
    void filesNotTheFoldersOwnersAreRefused_data();
    void filesNotTheFoldersOwnersAreRefused();
};

void TestWriterShared::initTestCase()
{
    if (::geteuid() != 0)
        QSKIP("needs root, to make the accounts and a set-group-id writer");
    if (QStandardPaths::findExecutable(u"runuser"_s).isEmpty()
        || QStandardPaths::findExecutable(u"useradd"_s).isEmpty())
        QSKIP("needs runuser and useradd (Debian packages util-linux and passwd)");
    QVERIFY(WriterFolder::MakeAccount(A));
    QVERIFY(WriterFolder::MakeAccount(B));
    if (!WriterFolder().reachableBy(A))
        QSKIP("the temporary folder lies where other accounts cannot enter: set TMPDIR to one they can");
}

void TestWriterShared::accountsSaveThroughTheWriterOnly()
{
    // Guards against a layout in which a player could still truncate, grow or rewrite the log, hold the
    // lock and stall everybody's saves, or plant a file in the folder; and against copies that another
    // player cannot read.
    const WriterFolder folder;
    QVERIFY(folder.isValid());
    QVERIFY(folder.makeShared());

    const QByteArray first = "Ив 3\r\n";
    const auto ofA = folder.run(WriterFolder::RequestFor(Operation::Append, folder.logState(), first), A);
    QVERIFY(ofA);
    QCOMPARE(ofA->outcome, Outcome::Written);
    const auto ofB = folder.run(WriterFolder::RequestFor(Operation::Append, ofA->log, "Пе 9\r\n"), B);
    QVERIFY(ofB);
    QCOMPARE(ofB->outcome, Outcome::Written);
    // A's edit of the log replaces it: the old log is kept as a copy.
    const auto edit = folder.run(WriterFolder::RequestFor(Operation::Whole, ofB->log, "Пе 9\r\n"), A);
    QVERIFY(edit);
    QCOMPARE(edit->outcome, Outcome::Written);
    QCOMPARE(folder.log(), QByteArray("Пе 9\r\n"));
    QCOMPARE(edit->copies.size(), std::size_t(1));
    const QString copy = QString::fromStdString(edit->copies[0].name);

    struct stat status {
    };
    for (const char *name : {"rek.log", "rek.lock", "rek.next"}) {
        QVERIFY(::stat(QFile::encodeName(folder.scoreFile(QString::fromLatin1(name))).constData(), &status) == 0);
        QVERIFY2(status.st_uid == 0, name);
    }

    for (const QString &account : {A, B}) {
        const auto mayNot = [&](const QString &command) {
            const int status = AsAccount(account, folder.scoreFolder(), command);
            QVERIFY2(status > 0, qPrintable(account + u": "_s + command + u" succeeded"_s));
        };
        mayNot(u": >> rek.log"_s);
        mayNot(u": > rek.log"_s);
        mayNot(u"truncate -s 0 rek.log"_s);
        mayNot(u"cat rek.lock > /dev/null"_s);
        mayNot(u": >> rek.lock"_s);
        mayNot(u": >> rek.next"_s);
        mayNot(u": > planted.log"_s);
        mayNot(u"mv rek.next rek.log"_s);
        QCOMPARE(AsAccount(account, folder.scoreFolder(), u"cat "_s + copy + u" > /dev/null"_s), 0);
    }
    QCOMPARE(folder.log(), QByteArray("Пе 9\r\n"));
}

void TestWriterShared::filesNotTheFoldersOwnersAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("missing");
    QTest::addColumn<Operation>("operation");

    QTest::newRow("a log of the player's") << u"rek.log"_s << false << Operation::Append;
    QTest::newRow("a lock of the player's") << u"rek.lock"_s << false << Operation::Append;
    QTest::newRow("a spare of the player's") << u"rek.next"_s << false << Operation::Whole;
    QTest::newRow("no lock") << u"rek.lock"_s << true << Operation::Append;
    QTest::newRow("no spare") << u"rek.next"_s << true << Operation::Whole;
}

void TestWriterShared::filesNotTheFoldersOwnersAreRefused()
{
    // Guards against the writer, with the group's rights, writing a file that one player made (or that
    // it would make, as the player): that player could write it by hand and so any other's save.
    QFETCH(QString, name);
    QFETCH(bool, missing);
    QFETCH(Operation, operation);

    const WriterFolder folder;
    QVERIFY(folder.isValid());
    QVERIFY(folder.makeShared());
    folder.writeLog("Ив 3\r\n");
    const QByteArray path = QFile::encodeName(folder.scoreFile(name));
    if (missing) {
        QVERIFY(::unlink(path.constData()) == 0);
    } else {
        const passwd *player = ::getpwnam(A.toLatin1().constData());
        QVERIFY(player && ::chown(path.constData(), player->pw_uid, player->pw_gid) == 0);
    }
    const QByteArray log = folder.log();
    for (const QString &account : {A, B}) {
        const auto answer = folder.run(WriterFolder::RequestFor(operation, folder.logState(), "Пе 9\r\n"), account);
        QVERIFY(answer);
        QCOMPARE(answer->outcome, Outcome::Refused);
        QCOMPARE(answer->refusal, Refusal::Owner);
        QCOMPARE(folder.log(), log);
    }
}

QTEST_GUILESS_MAIN(TestWriterShared)
#include "tst_writershared.moc"
