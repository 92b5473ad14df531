// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
// Players who do not wait for each other on the log of a shared installation, laid out as the Debian
// package lays it out: the records folder and its files root:games, the folder 775, the log 664, the
// writer root:games 2755, and players of no group. Each player's records window is a process of its
// own, run as an unprivileged account through runuser, with a data folder of its own. What the accounts
// run is copied into a temporary folder that they can reach, wherever the build tree lies. Run as root,
// which makes the accounts and the layout; skipped otherwise.

#include "platform/cp1251.h"
#include "records/maxlogsize.h"
#include "records/recordline.h"
#include "tests/support/filecontent.h"
#include "tests/support/tempappfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <fcntl.h>
#include <grp.h>
#include <memory>
#include <pwd.h>
#include <sys/file.h>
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

bool Own(const QString &path, uid_t owner, gid_t group, mode_t mode)
{
    const QByteArray name = QFile::encodeName(path);
    return ::chown(name.constData(), owner, group) == 0 && ::chmod(name.constData(), mode) == 0;
}

bool OwnByAccount(const QString &path, const QString &account, mode_t mode)
{
    const passwd *user = ::getpwnam(account.toLatin1().constData());
    return user && Own(path, user->pw_uid, user->pw_gid, mode);
}

// Runs a command as the account, its output dropped; its exit code, or -1.
int RunAs(const QString &account, const QStringList &command)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(u"runuser"_s, QStringList {u"-u"_s, account, u"--"_s} + command);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

// One player's records window: a driver process, as the player's account or as root.
class Player
{
public:
    Player(const QString &account, const QString &program, const QString &appFolder, const QString &dataHome)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QStringList command = {u"env"_s, u"XDG_DATA_HOME="_s + dataHome, program, appFolder};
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

QString Encoded(const QByteArray &text)
{
    return QString::fromLatin1(Cp1251::Decode(text).toUtf8().toPercentEncoding());
}

enum class Case {
    EditsMerge,
    CopiesBounded,
    NoteOfAnotherAccount,
    NoWritableHome,
    RefusedRecordKept,
    FullLogTrimmed,
    NothingByHand,
};

// The shared installation in a folder of its own under the system's temporary folder, whose folders
// every account can pass.
class Installation
{
public:
    Installation()
    {
        // Made with mode 700: opened for the accounts, as the package's folders are.
        if (!m_root.isValid() || ::chmod(QFile::encodeName(m_root.path()).constData(), 0755) != 0) {
            m_problem = u"no temporary folder that other accounts can reach"_s;
            return;
        }
        for (QString up = QFileInfo(m_root.path()).path(); up != u"/"_s; up = QFileInfo(up).path()) {
            struct stat status {
            };
            if (::stat(QFile::encodeName(up).constData(), &status) != 0 || (status.st_mode & S_IXOTH) == 0) {
                m_problem = u"other accounts cannot reach the temporary folder %1"_s.arg(m_root.path());
                return;
            }
        }
        const group *games = ::getgrnam("games");
        if (!games) {
            m_problem = u"no group games"_s;
            return;
        }
        const gid_t gid = games->gr_gid;
        const QString rek = app() + u"/rek"_s;
        const QString writer = app() + u"/rek-writer"_s;
        QFile log(logPath());
        const QByteArray first = FirstLog();
        const bool made = QDir().mkpath(rek) && Own(app(), 0, 0, 0755) && QFile::copy(BuiltLogWriter(), writer)
            && Own(writer, 0, gid, 02755) && QFile::copy(QStringLiteral(LOGPLAYER_PROGRAM), program())
            && Own(program(), 0, 0, 0755) && Own(rek, 0, gid, 0775) && log.open(QIODevice::WriteOnly)
            && log.write(first) == first.size() && Own(logPath(), 0, gid, 0664)
            && makeFile(rek + u"/rek.lock"_s, gid, 0660) && makeFile(rek + u"/rek.next"_s, gid, 0664);
        if (!made)
            m_problem = u"cannot lay out the shared installation"_s;
    }

    QString problem() const { return m_problem; }
    QString app() const { return m_root.filePath(u"app"_s); }
    QString logPath() const { return app() + u"/rek/rek.log"_s; }
    QString program() const { return app() + u"/rek_logplayer"_s; }
    QString path(const QString &name) const { return m_root.filePath(name); }

    // A data folder's home for the account, its own, mode 700.
    QString homeOf(const QString &account) const
    {
        const QString home = m_root.filePath(u"home-"_s + account);
        QDir().mkpath(home);
        OwnByAccount(home, account, 0700);
        return home;
    }

    std::unique_ptr<Player> player(const QString &account, const QString &home) const
    {
        return std::make_unique<Player>(account, program(), app(), home);
    }

    QStringList copies() const
    {
        QDir rek(app() + u"/rek"_s);
        QStringList copies;
        for (const QString &name : rek.entryList({u"rek-*.log"_s}, QDir::Files, QDir::Name))
            copies.append(rek.filePath(name));
        return copies;
    }

private:
    static bool makeFile(const QString &path, gid_t group, mode_t mode)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && Own(path, 0, group, mode);
    }

    QTemporaryDir m_root {QDir::tempPath() + u"/tst_sharedplayers-XXXXXX"_s};
    QString m_problem;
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
        QSKIP("needs root, to make the players' accounts and the shared installation");
    if (QStandardPaths::findExecutable(u"runuser"_s).isEmpty()
        || QStandardPaths::findExecutable(u"useradd"_s).isEmpty())
        QSKIP("needs runuser and useradd (Debian packages util-linux and passwd)");
    for (const QStringView account : Accounts)
        QVERIFY2(MakeAccount(account.toString()), qPrintable(u"cannot make the account "_s + account.toString()));
}

void TestSharedPlayers::players_data()
{
    QTest::addColumn<Case>("scenario");

    QTest::newRow("edits of two players, wins of three: nothing lost") << Case::EditsMerge;
    QTest::newRow("conflicting saves: copies bounded and readable by all") << Case::CopiesBounded;
    QTest::newRow("root's game with another account's data folder") << Case::NoteOfAnotherAccount;
    QTest::newRow("a player without a writable home edits and wins") << Case::NoWritableHome;
    QTest::newRow("a refused record kept for the player's next game") << Case::RefusedRecordKept;
    QTest::newRow("a log at the size limit: the win saved, the oldest moved out") << Case::FullLogTrimmed;
    QTest::newRow("no account writes the folder by hand") << Case::NothingByHand;
}

void TestSharedPlayers::players()
{
    // Guards against an edited save that removes what others wrote, copies that fill the folder or that
    // others cannot read, bytes of one account's data folder added by another's game, a save that needs a
    // home, a refused record dropped, a full log that stops every save, and a folder that a player can
    // write past the writer.
    QFETCH(Case, scenario);
    const Installation installation;
    if (!installation.problem().isEmpty())
        QSKIP(qPrintable(installation.problem()));
    const QString log = installation.logPath();
    const QString a = Accounts[0].toString();
    const QString b = Accounts[1].toString();
    const QString c = Accounts[2].toString();

    switch (scenario) {
    case Case::EditsMerge: {
        // A and B each correct a letter in their box; B wins; C wins twice; A wins.
        auto pa = installation.player(a, installation.homeOf(a));
        auto pb = installation.player(b, installation.homeOf(b));
        auto pc = installation.player(c, installation.homeOf(c));
        for (Player *p : {pa.get(), pb.get(), pc.get()})
            QCOMPARE(p->ask(u"load"_s), u"ok"_s);
        QCOMPARE(pa->ask(u"edit "_s + Encoded(Record(u"p3"_s)) + u" "_s + Encoded(Record(u"P3"_s))), u"ok"_s);
        QCOMPARE(pb->ask(u"edit "_s + Encoded(Record(u"p90"_s)) + u" "_s + Encoded(Record(u"P90"_s))), u"ok"_s);
        QVERIFY(pb->ask(u"win B"_s).startsWith(u"ok"_s));
        QCOMPARE(pc->ask(u"win C1"_s), u"ok"_s);
        QCOMPARE(pc->ask(u"win C2"_s), u"ok"_s);
        QVERIFY(pa->ask(u"win A"_s).startsWith(u"ok"_s));
        const QByteArray now = ContentOf(log);
        for (const QString &kept : {u"P3"_s, u"P90"_s, u"B"_s, u"C1"_s, u"C2"_s, u"A"_s, u"p149"_s})
            QVERIFY2(now.count(Record(kept)) == 1, qPrintable(u"the record of "_s + kept));
        QVERIFY(!now.contains(Record(u"p3"_s)) && !now.contains(Record(u"p90"_s)));
        QVERIFY(now.endsWith(QByteArray(Record(u"A"_s) + "\r\n")));
        break;
    }
    case Case::CopiesBounded: {
        // A and B change the same line again and again, each from the log as both loaded it: the second
        // save of a round replaces the first one's change, keeping the log's version in a copy.
        auto pa = installation.player(a, installation.homeOf(a));
        auto pb = installation.player(b, installation.homeOf(b));
        QString line = u"p7"_s;
        for (int round = 0; round < 15; ++round) {
            QCOMPARE(pa->ask(u"load"_s), u"ok"_s);
            QCOMPARE(pb->ask(u"load"_s), u"ok"_s);
            for (const auto &[p, name] : {std::pair {pa.get(), u"A"_s}, std::pair {pb.get(), u"B"_s}}) {
                const QString edited = name + QString::number(round);
                QCOMPARE(p->ask(u"edit "_s + Encoded(Record(line)) + u" "_s + Encoded(Record(edited))), u"ok"_s);
                QVERIFY(p->ask(u"win "_s + edited).startsWith(u"ok "_s));
            }
            line = u"B"_s + QString::number(round);
        }
        const QStringList copies = installation.copies();
        QVERIFY(!copies.isEmpty());
        QVERIFY2(copies.size() <= 20, qPrintable(QString::number(copies.size())));
        for (const QString &copy : copies)
            QCOMPARE(RunAs(c, {u"/bin/cat"_s, copy}), 0);
        break;
    }
    case Case::NoteOfAnotherAccount: {
        // A keeps a record of a failed save in A's data folder; root's game runs with A's data folder.
        const QString home = installation.homeOf(a);
        auto pa = installation.player(a, home);
        const QString unsaved = pa->ask(u"unsaved"_s).mid(3);
        QVERIFY(QDir().mkpath(QFileInfo(unsaved).path()));
        QVERIFY(OwnByAccount(QFileInfo(unsaved).path(), a, 0700));
        QFile planted(unsaved);
        QVERIFY(planted.open(QIODevice::WriteOnly));
        planted.write("\r\n planted by A");
        planted.close();
        QVERIFY(OwnByAccount(unsaved, a, 0600));
        auto rootsGame = installation.player(QString(), home);
        QCOMPARE(rootsGame->ask(u"load"_s), u"ok"_s);
        QCOMPARE(rootsGame->ask(u"win R"_s), u"ok"_s);
        QVERIFY(!ContentOf(log).contains("planted"));
        QCOMPARE(ContentOf(log), FirstLog() + Record(u"R"_s) + "\r\n");
        break;
    }
    case Case::NoWritableHome: {
        auto pa = installation.player(a, u"/nonexistent"_s);
        QCOMPARE(pa->ask(u"load"_s), u"ok"_s);
        QCOMPARE(pa->ask(u"edit "_s + Encoded(Record(u"p3"_s)) + u" "_s + Encoded(Record(u"P3"_s))), u"ok"_s);
        QVERIFY(pa->ask(u"win A"_s).startsWith(u"ok"_s));
        QCOMPARE(
            ContentOf(log), QByteArray(FirstLog()).replace(Record(u"p3"_s), Record(u"P3"_s)) + Record(u"A"_s) + "\r\n");
        break;
    }
    case Case::RefusedRecordKept: {
        const QString home = installation.homeOf(a);
        {
            // The lock held: the writer refuses after its wait, and A's game ends.
            const int lock
                = ::open(QFile::encodeName(installation.app() + u"/rek/rek.lock"_s).constData(), O_RDWR | O_CLOEXEC);
            QVERIFY(lock >= 0);
            QCOMPARE(::flock(lock, LOCK_EX), 0);
            auto pa = installation.player(a, home);
            QCOMPARE(pa->ask(u"load"_s), u"ok"_s);
            QVERIFY(pa->ask(u"win A1"_s).startsWith(u"error"_s));
            ::close(lock);
        }
        QCOMPARE(ContentOf(log), FirstLog());
        // B's win is B's alone; A's next game adds A's kept record before its own.
        auto pb = installation.player(b, installation.homeOf(b));
        QCOMPARE(pb->ask(u"load"_s), u"ok"_s);
        QCOMPARE(pb->ask(u"win B"_s), u"ok"_s);
        auto again = installation.player(a, home);
        QCOMPARE(again->ask(u"load"_s), u"ok"_s);
        QCOMPARE(again->ask(u"win A2"_s), u"ok"_s);
        QCOMPARE(ContentOf(log), FirstLog() + Record(u"B"_s) + "\r\n" + Record(u"A1"_s) + Record(u"A2"_s) + "\r\n");
        break;
    }
    case Case::FullLogTrimmed: {
        QByteArray full = FirstLog();
        const QByteArray line = Record(u"old"_s);
        full.reserve(MaxLogSize);
        while (full.size() + line.size() < MaxLogSize - 10)
            full += line;
        full += "\r\n";
        {
            QFile file(log);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(file.write(full), full.size());
        }
        auto pa = installation.player(a, installation.homeOf(a));
        QCOMPARE(pa->ask(u"load"_s), u"ok"_s);
        const QString answer = pa->ask(u"win A"_s);
        QVERIFY2(answer.startsWith(u"ok "_s), qPrintable(answer));
        const QString copy = answer.mid(3);
        QCOMPARE(RunAs(b, {u"/bin/cat"_s, copy}), 0);
        const QByteArray now = ContentOf(log);
        QVERIFY(now.size() < MaxLogSize / 2 + 1024);
        QCOMPARE(ContentOf(copy) + now, full + Record(u"A"_s) + "\r\n");
        break;
    }
    case Case::NothingByHand: {
        const QString rek = installation.app() + u"/rek"_s;
        for (const QString &account : {a, b}) {
            QVERIFY(RunAs(account, {u"/bin/sh"_s, u"-c"_s, u"echo x >> '%1'"_s.arg(log)}) != 0);
            QVERIFY(RunAs(account, {u"/usr/bin/truncate"_s, u"-s"_s, u"0"_s, log}) != 0);
            QVERIFY(RunAs(account, {u"/usr/bin/touch"_s, rek + u"/planted"_s}) != 0);
            QVERIFY(RunAs(account, {u"/bin/sh"_s, u"-c"_s, u"echo x >> '%1'"_s.arg(rek + u"/rek.lock"_s)}) != 0);
        }
        QCOMPARE(ContentOf(log), FirstLog());
        QVERIFY(!QFile::exists(rek + u"/planted"_s));
        break;
    }
    }
}

QTEST_GUILESS_MAIN(TestSharedPlayers)
#include "tst_sharedplayers.moc"
