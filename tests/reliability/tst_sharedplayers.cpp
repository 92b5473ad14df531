// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
// Players who do not wait for each other on the log of a shared installation (root's folder 755 with a
// log that every account may write, as the Debian package makes it): each player's records window is a
// process of its own, run as an unprivileged account through runuser, with a data folder of its own.
// Run as root, which makes the accounts and the setup; skipped otherwise.

#include "platform/cp1251.h"
#include "records/recordline.h"
#include "tests/support/filecontent.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <grp.h>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{
constexpr std::array<QStringView, 3> Accounts = {u"tessmir-a", u"tessmir-b", u"tessmir-c"};

QByteArray Record(const QString &name)
{
    return Cp1251::Encode(RecordLine(name, u"1"_s, u" Квадрат: "_s, 1));
}

// The log at the start: records of many players, more than 4 KB, so that a change near its start lies
// far from its end.
QByteArray FirstLog()
{
    QByteArray log;
    for (int n = 0; n < 150; ++n)
        log += Record(u"p%1"_s.arg(n));
    return log + "\r\n";
}

// An account that is missing is made with the comment that tests/support/accounts.sh gives the tests'
// accounts, so that the fixture test_accounts removes it at the end of the tests.
bool MakeAccount(const QString &name)
{
    if (::getpwnam(name.toLatin1().constData()))
        return true;
    return QProcess::execute(u"useradd"_s,
               {u"--system"_s, u"--no-create-home"_s, u"--home-dir"_s, u"/nonexistent"_s, u"--shell"_s,
                   u"/usr/sbin/nologin"_s, u"--comment"_s, u"tessmir-vorlek tests"_s, name})
        == 0;
}

bool Own(const QString &path, const QString &account, mode_t mode)
{
    const passwd *user = ::getpwnam(account.toLatin1().constData());
    const QByteArray name = QFile::encodeName(path);
    return user && ::chown(name.constData(), user->pw_uid, user->pw_gid) == 0 && ::chmod(name.constData(), mode) == 0;
}

// One player's records window: a driver process, as the player's account or as root.
class Player
{
public:
    Player(const QString &account, const QString &appFolder, const QString &dataHome)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QStringList command
            = {u"env"_s, u"XDG_DATA_HOME="_s + dataHome, QStringLiteral(LOGPLAYER_PROGRAM), appFolder};
        if (account.isEmpty())
            m_process.start(command.first(), command.mid(1));
        else
            m_process.start(u"runuser"_s, QStringList {u"-u"_s, account, u"--"_s} + command);
    }
    ~Player()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(60000))
            m_process.kill();
    }

    // The answer to one command, waited for as long as the machine needs.
    QString ask(const QString &command)
    {
        m_process.write(command.toUtf8() + '\n');
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(120000))
                return u"no answer"_s;
        }
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }

private:
    QProcess m_process;
};

QString Encoded(const QByteArray &log)
{
    return QString::fromLatin1(Cp1251::Decode(log).toUtf8().toPercentEncoding());
}

enum class Case {
    StaleAfterOthersEdit,
    StaleAfterSameSizeChange,
    StaleAfterReplacement,
    EditedAfterDeepSameSizeChange,
    NoteLinkedToRootsFile,
    NoteThatCannotBeRemoved,
};
} // namespace

class TestSharedPlayers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void players_data();
    void players();
};

void TestSharedPlayers::initTestCase()
{
    if (::geteuid() != 0)
        QSKIP("needs root, to make the players' accounts and the shared setup");
    if (QStandardPaths::findExecutable(u"runuser"_s).isEmpty()
        || QStandardPaths::findExecutable(u"useradd"_s).isEmpty())
        QSKIP("needs runuser and useradd (Debian packages util-linux and passwd)");
    for (const QStringView account : Accounts)
        QVERIFY2(MakeAccount(account.toString()), qPrintable(u"cannot make the account "_s + account.toString()));
}

void TestSharedPlayers::players_data()
{
    QTest::addColumn<Case>("scenario");

    QTest::newRow("a stale unedited window after another's edit") << Case::StaleAfterOthersEdit;
    QTest::newRow("a stale unedited window after a same-size change in place") << Case::StaleAfterSameSizeChange;
    QTest::newRow("a stale unedited window after a replacement at the path") << Case::StaleAfterReplacement;
    QTest::newRow("an edited window after a deep same-size change") << Case::EditedAfterDeepSameSizeChange;
    QTest::newRow("a note that is a link to root's file, with the player's home") << Case::NoteLinkedToRootsFile;
    QTest::newRow("a note that cannot be removed") << Case::NoteThatCannotBeRemoved;
}

void TestSharedPlayers::players()
{
    // Guards against a stale window that rolls the log back over what other players wrote, an edited
    // window that overwrites a change it never saw without keeping it, a note at a planted link that
    // root's game follows, and a note that cannot be removed and so holds a load for ever.
    QFETCH(Case, scenario);

    QTemporaryDir root;
    QVERIFY(::chmod(QFile::encodeName(root.path()).constData(), 0755) == 0);
    const QString app = root.filePath(u"app"_s);
    const QString log = app + u"/rek/rek.log"_s;
    QVERIFY(QDir().mkpath(app + u"/rek"_s));
    for (const QString &folder : QStringList {app, app + u"/rek"_s})
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
    const QByteArray first = FirstLog();
    {
        QFile file(log);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(first), first.size());
    }
    QVERIFY(::chown(QFile::encodeName(log).constData(), 0, ::getgrnam("games") ? ::getgrnam("games")->gr_gid : 0) == 0);
    QVERIFY(::chmod(QFile::encodeName(log).constData(), 0666) == 0);
    // Each player's own data folder, where copies and notes of appends go.
    QStringList homes;
    for (const QStringView account : Accounts) {
        homes.append(root.filePath(account.toString()));
        QVERIFY(QDir().mkpath(homes.last()));
        QVERIFY(Own(homes.last(), account.toString(), 0700));
    }
    const auto player = [&](int n) {
        return std::make_unique<Player>(Accounts[std::size_t(n)].toString(), app, homes[n]);
    };
    const QByteArray recordOfA = Record(u"A"_s) + "\r\n";
    // After a save, a window shows the log as it is: its bytes but the CR LF that the save added.
    const auto showsTheLog = [&log](Player &window) {
        return window.ask(u"text"_s) == u"ok "_s + QString::fromLatin1(ContentOf(log).chopped(2).toHex());
    };

    switch (scenario) {
    case Case::StaleAfterOthersEdit: {
        // A's window was loaded long ago; B won twice; C deleted a line in C's box and won.
        auto a = player(0);
        auto b = player(1);
        auto c = player(2);
        QCOMPARE(a->ask(u"load"_s), u"ok"_s);
        QCOMPARE(b->ask(u"load"_s), u"ok"_s);
        QCOMPARE(b->ask(u"win B1"_s), u"ok"_s);
        QCOMPARE(b->ask(u"win B2"_s), u"ok"_s);
        QCOMPARE(c->ask(u"load"_s), u"ok"_s);
        QCOMPARE(c->ask(u"edit "_s + Encoded(Record(u"p3"_s)) + u" %20"_s), u"ok"_s);
        QCOMPARE(c->ask(u"win C"_s), u"ok"_s);
        const QByteArray before = ContentOf(log);
        QVERIFY(!before.contains(Record(u"p3"_s)));
        QCOMPARE(a->ask(u"win A"_s), u"ok"_s);
        QCOMPARE(ContentOf(log), before + recordOfA);
        QVERIFY(showsTheLog(*a));
        break;
    }
    case Case::StaleAfterSameSizeChange: {
        auto a = player(0);
        auto b = player(1);
        QCOMPARE(a->ask(u"load"_s), u"ok"_s);
        QCOMPARE(b->ask(u"poke 10 x"_s), u"ok"_s);
        QByteArray changed = first;
        changed[10] = 'x';
        QCOMPARE(ContentOf(log), changed);
        QCOMPARE(a->ask(u"win A"_s), u"ok"_s);
        QCOMPARE(ContentOf(log), changed + recordOfA);
        QVERIFY(showsTheLog(*a));
        break;
    }
    case Case::StaleAfterReplacement: {
        auto a = player(0);
        QCOMPARE(a->ask(u"load"_s), u"ok"_s);
        // The administrator puts a new log in place of the old, by rename.
        const QByteArray replacement = Record(u"new"_s) + "\r\n";
        {
            QFile file(log + u".new"_s);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(replacement);
        }
        QVERIFY(::chmod(QFile::encodeName(log + u".new"_s).constData(), 0666) == 0);
        QVERIFY(::rename(QFile::encodeName(log + u".new"_s).constData(), QFile::encodeName(log).constData()) == 0);
        QCOMPARE(a->ask(u"win A"_s), u"ok"_s);
        QCOMPARE(ContentOf(log), replacement + recordOfA);
        QVERIFY(showsTheLog(*a));
        break;
    }
    case Case::EditedAfterDeepSameSizeChange: {
        auto a = player(0);
        auto b = player(1);
        QCOMPARE(a->ask(u"load"_s), u"ok"_s);
        QCOMPARE(a->ask(u"edit p149 q149"_s), u"ok"_s);
        QCOMPARE(b->ask(u"poke 10 x"_s), u"ok"_s);
        QByteArray changed = first;
        changed[10] = 'x';
        const QString answer = a->ask(u"win A"_s);
        QVERIFY2(answer.startsWith(u"ok "_s + homes[0]), qPrintable(answer));
        // B's change is kept in A's data folder, named in A's message; the log holds A's text.
        QCOMPARE(ContentOf(answer.mid(3)), changed);
        QByteArray edited = first;
        edited.replace("p149", "q149");
        QCOMPARE(ContentOf(log), edited + recordOfA);
        QVERIFY(showsTheLog(*a));
        break;
    }
    case Case::NoteLinkedToRootsFile: {
        // The account that owns the home points the name of root's next note at a file of root's.
        const QString precious = root.filePath(u"precious"_s);
        {
            QFile file(precious);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("root's own file");
        }
        struct stat status {
        };
        QVERIFY(::stat(QFile::encodeName(log).constData(), &status) == 0);
        const QString data = homes[1] + u"/rek_logplayer"_s;
        const QString note = data + u"/rek-append-%1-%2.journal"_s.arg(status.st_dev).arg(status.st_ino);
        const auto plant = [&] {
            return QProcess::execute(
                       u"runuser"_s, {u"-u"_s, Accounts[1].toString(), u"--"_s, u"mkdir"_s, u"-p"_s, data})
                == 0
                && QProcess::execute(
                       u"runuser"_s, {u"-u"_s, Accounts[1].toString(), u"--"_s, u"ln"_s, u"-sf"_s, precious, note})
                == 0;
        };
        // Root plays with that account's home: a load finds the link where a note would be, and the
        // save that follows writes its note where the link stands again.
        QVERIFY(plant());
        auto rootPlayer = std::make_unique<Player>(QString(), app, homes[1]);
        QCOMPARE(rootPlayer->ask(u"load"_s), u"ok"_s);
        QVERIFY(plant());
        QCOMPARE(rootPlayer->ask(u"win A"_s), u"ok"_s);
        QCOMPARE(ContentOf(precious), QByteArray("root's own file"));
        QCOMPARE(ContentOf(log), first + recordOfA);
        break;
    }
    case Case::NoteThatCannotBeRemoved: {
        struct stat status {
        };
        QVERIFY(::stat(QFile::encodeName(log).constData(), &status) == 0);
        const QString data = homes[0] + u"/rek_logplayer"_s;
        QVERIFY(QDir().mkpath(data));
        {
            // A note of an append that stopped before its first byte, with a digest that fits.
            const QByteArray bytes = Record(u"cut"_s).mid(2) + "\r\n";
            QFile note(data + u"/rek-append-%1-%2.journal"_s.arg(status.st_dev).arg(status.st_ino));
            QVERIFY(note.open(QIODevice::WriteOnly));
            note.write("rek-append " + QByteArray::number(status.st_dev) + ' ' + QByteArray::number(status.st_ino) + ' '
                + QByteArray::number(first.size()) + ' ' + QByteArray::number(bytes.size()) + ' '
                + QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() + '\n' + bytes);
        }
        QVERIFY(Own(data, Accounts[0].toString(), 0555));
        auto a = player(0);
        QCOMPARE(a->ask(u"load"_s), u"ok"_s);
        QCOMPARE(a->ask(u"win A"_s), u"ok"_s);
        QCOMPARE(ContentOf(log), first + Record(u"cut"_s).mid(2) + "\r\n" + recordOfA);
        QVERIFY(showsTheLog(*a));
        break;
    }
    }
}

QTEST_GUILESS_MAIN(TestSharedPlayers)
#include "tst_sharedplayers.moc"
