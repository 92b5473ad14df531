// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/lockedfile.h"
#include "platform/systemreason.h"
#include "tests/support/asnobody.h"
#include "tests/support/bytevalues.h"
#include "tests/support/filecontent.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <functional>
#include <grp.h>
#include <memory>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{
void WriteFixture(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

struct stat StatusOf(const QString &path)
{
    struct stat status {
    };
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status;
}

QStringList EntriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

LockWait NoWait()
{
    LockWait wait;
    wait.limit = std::chrono::milliseconds(0);
    return wait;
}

LockedFile Opened(const QString &path, LockedFile::Access access, const LockWait &wait = LockWait())
{
    auto result = LockedFile::open(path, access, wait);
    if (auto *error = std::get_if<FileError>(&result))
        qFatal("cannot open %s: %s", qPrintable(error->path), qPrintable(error->reason));
    return std::move(std::get<LockedFile>(result));
}

} // namespace

class TestLockedFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void readsEveryByte();
    void openFailures_data();
    void openFailures();
    void createsAMissingFileButNoFolder();
    void refusesALinkOfAnotherUser_data();
    void refusesALinkOfAnotherUser();
    void followsTrustedLinks();
    void appendAndOverwrite_data();
    void appendAndOverwrite();
    void failedAppendIsCutBack_data();
    void failedAppendIsCutBack();
    void replaceKeepsOwnerGroupAndMode();
    void mayReplace_data();
    void mayReplace();
    void replaceRefusedByTheFolder();
    void locksExclude_data();
    void locksExclude();
    void waiterGetsTheLockWhenItIsReleased_data();
    void waiterGetsTheLockWhenItIsReleased();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestLockedFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Other users reach the fixtures in the tests that run as nobody.
    QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755), 0);
}

void TestLockedFile::cleanup()
{
    m_dir.reset();
}

void TestLockedFile::readsEveryByte()
{
    // Guards against a read that stops at a NUL or a CR, or an identity that is not the file's.
    WriteFixture(path(u"rek.log"_s), AllByteValues().repeated(3));
    LockedFile file = Opened(path(u"rek.log"_s), LockedFile::Access::Read);
    const FileStatus status = std::get<FileStatus>(file.status());
    QCOMPARE(status.size, 768);
    QCOMPARE(std::get<QByteArray>(file.read(0, 768)), AllByteValues().repeated(3));
    QCOMPARE(std::get<QByteArray>(file.read(700, 1000)), AllByteValues().repeated(3).mid(700));
    const struct stat named = StatusOf(path(u"rek.log"_s));
    QCOMPARE(status.identity, (FileIdentity {quint64(named.st_dev), quint64(named.st_ino)}));
    QCOMPARE(status.changeTime, qint64(named.st_ctim.tv_sec) * 1'000'000'000 + named.st_ctim.tv_nsec);
}

void TestLockedFile::openFailures_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("write");
    QTest::addColumn<QString>("namedPath");
    QTest::addColumn<QString>("reason");

    const QString missing = SystemReason(ENOENT);
    for (const bool write : {false, true}) {
        const char *how = write ? "write" : "read";
        if (!write)
            QTest::addRow("missing file, %s", how) << u"none"_s << write << u"rek/rek.log"_s << missing;
        QTest::addRow("missing folder, %s", how) << u"nofolder"_s << write << u"rek"_s << missing;
        QTest::addRow("folder in place of the file, %s", how)
            << u"dir"_s << write << u"rek/rek.log"_s << SystemReason(EISDIR);
        QTest::addRow("named pipe, %s", how) << u"fifo"_s << write << u"rek/rek.log"_s << NotPlainFileReason();
        QTest::addRow("file in place of the folder, %s", how)
            << u"filefolder"_s << write << u"rek"_s << SystemReason(ENOTDIR);
    }
    // The permission bits decide, also for root.
    for (const int mode : {0444, 0400, 0555, 0000})
        QTest::addRow("mode %04o, write", mode)
            << QString::number(mode, 8) << true << u"rek/rek.log"_s << SystemReason(EACCES);
}

void TestLockedFile::openFailures()
{
    // Guards against a failure that names the file when its folder is at fault, a read that hangs on a
    // named pipe, or a write that root may do to a file without write permission.
    QFETCH(QString, setup);
    QFETCH(bool, write);
    QFETCH(QString, namedPath);
    QFETCH(QString, reason);

    if (setup == u"filefolder")
        WriteFixture(path(u"rek"_s), "a file");
    else if (setup != u"nofolder")
        QVERIFY(QDir(m_dir->path()).mkdir(u"rek"_s));
    const QString log = path(u"rek/rek.log"_s);
    if (setup == u"dir")
        QVERIFY(QDir().mkdir(log));
    else if (setup == u"fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(log).constData(), 0666), 0);
    bool octal = false;
    const int mode = setup.toInt(&octal, 8);
    if (octal) {
        WriteFixture(log, "old");
        QCOMPARE(::chmod(QFile::encodeName(log).constData(), mode_t(mode)), 0);
    }

    auto result = LockedFile::open(log, write ? LockedFile::Access::Write : LockedFile::Access::Read, NoWait());
    QVERIFY(std::holds_alternative<FileError>(result));
    const FileError &error = std::get<FileError>(result);
    QCOMPARE(error.path, path(namedPath));
    QCOMPARE(error.reason, reason);
    if (octal) {
        QCOMPARE(::chmod(QFile::encodeName(log).constData(), 0600), 0);
        QCOMPARE(ContentOf(log), QByteArray("old"));
    }
}

void TestLockedFile::createsAMissingFileButNoFolder()
{
    // Guards against a save that cannot make the log a records window lost, or that makes a missing folder.
    QVERIFY(QDir(m_dir->path()).mkdir(u"rek"_s));
    {
        LockedFile file = Opened(path(u"rek/rek.log"_s), LockedFile::Access::Write);
        QVERIFY(file.created());
        QVERIFY(!file.append("new"));
        QVERIFY(!file.close());
    }
    QCOMPARE(ContentOf(path(u"rek/rek.log"_s)), QByteArray("new"));
    QVERIFY(!Opened(path(u"rek/rek.log"_s), LockedFile::Access::Write).created());

    auto result = LockedFile::open(path(u"gone/rek.log"_s), LockedFile::Access::Write, NoWait());
    QVERIFY(std::holds_alternative<FileError>(result));
    QCOMPARE(std::get<FileError>(result).path, path(u"gone"_s));
    QVERIFY(!QFileInfo::exists(path(u"gone"_s)));
}

void TestLockedFile::refusesALinkOfAnotherUser_data()
{
    QTest::addColumn<bool>("write");
    QTest::newRow("write") << true;
    QTest::newRow("read") << false;
}

void TestLockedFile::refusesALinkOfAnotherUser()
{
    // Guards against a save through a link that another user put beside the log, which would write the
    // records over a file of that user's choosing with the player's rights.
    QFETCH(bool, write);
    if (!RunningAsRoot())
        QSKIP("only root can make a link that another user owns");
    WriteFixture(path(u"target"_s), "someone's file");
    QVERIFY(QFile::link(path(u"target"_s), path(u"rek.log"_s)));
    QCOMPARE(::lchown(QFile::encodeName(path(u"rek.log"_s)).constData(), 4321, 4321), 0);

    auto result
        = LockedFile::open(path(u"rek.log"_s), write ? LockedFile::Access::Write : LockedFile::Access::Read, NoWait());
    QVERIFY(std::holds_alternative<FileError>(result));
    QCOMPARE(std::get<FileError>(result).path, path(u"rek.log"_s));
    QVERIFY(std::get<FileError>(result).reason.contains(u"ссылка"_s));
    QCOMPARE(ContentOf(path(u"target"_s)), QByteArray("someone's file"));
}

void TestLockedFile::followsTrustedLinks()
{
    // Guards against a save that replaces a link by a plain file, so that the log it names goes stale, or
    // that stops at the second link of a chain.
    QVERIFY(QDir(m_dir->path()).mkdir(u"scores"_s));
    WriteFixture(path(u"scores/rek.log"_s), "old");
    QVERIFY(QFile::link(u"scores/rek.log"_s, path(u"first"_s)));
    QVERIFY(QFile::link(path(u"first"_s), path(u"rek.log"_s)));

    LockedFile file = Opened(path(u"rek.log"_s), LockedFile::Access::Write);
    QCOMPARE(file.filePath(), path(u"scores/rek.log"_s));
    QVERIFY(!file.mayReplace());
    QVERIFY(!file.append(" new"));
    QVERIFY(!file.close());
    QCOMPARE(ContentOf(path(u"scores/rek.log"_s)), QByteArray("old new"));
    QVERIFY(QFileInfo(path(u"rek.log"_s)).isSymLink());
    QVERIFY(QFileInfo(path(u"first"_s)).isSymLink());
    QCOMPARE(EntriesOf(path(u"scores"_s)), QStringList {u"rek.log"_s});
}

void TestLockedFile::appendAndOverwrite_data()
{
    QTest::addColumn<QByteArray>("old");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("every byte after every byte") << AllByteValues() << AllByteValues();
    QTest::newRow("longer than before") << QByteArray("old") << AllByteValues().repeated(4000);
    QTest::newRow("shorter than before") << AllByteValues() << QByteArray("short");
    QTest::newRow("empty") << QByteArray("old") << QByteArray();
}

void TestLockedFile::appendAndOverwrite()
{
    // Guards against an append that writes anywhere but at the end, and an overwrite that leaves the old
    // content's tail behind a shorter one.
    QFETCH(QByteArray, old);
    QFETCH(QByteArray, bytes);
    WriteFixture(path(u"rek.log"_s), old);
    const struct stat before = StatusOf(path(u"rek.log"_s));
    {
        LockedFile file = Opened(path(u"rek.log"_s), LockedFile::Access::Write);
        QVERIFY(!file.append(bytes));
        QCOMPARE(std::get<FileStatus>(file.status()).size, old.size() + bytes.size());
    }
    QCOMPARE(ContentOf(path(u"rek.log"_s)), old + bytes);
    {
        LockedFile file = Opened(path(u"rek.log"_s), LockedFile::Access::Write);
        QVERIFY(!file.overwrite(bytes));
    }
    QCOMPARE(ContentOf(path(u"rek.log"_s)), bytes);
    QCOMPARE(StatusOf(path(u"rek.log"_s)).st_ino, before.st_ino);
}

void TestLockedFile::failedAppendIsCutBack_data()
{
    QTest::addColumn<qsizetype>("appended");

    // The child may write at most 4096 bytes to any file; the old content has 2048.
    QTest::newRow("one byte too many") << qsizetype(2049);
    QTest::newRow("twice the limit") << qsizetype(8192);
    QTest::newRow("a megabyte") << qsizetype(1 << 20);
}

void TestLockedFile::failedAppendIsCutBack()
{
    // Guards against an append that a size limit or a full disk cuts short and that leaves its first part
    // at the end of the log, or that is taken for success.
    QFETCH(qsizetype, appended);
    const QByteArray old = AllByteValues().repeated(8);
    WriteFixture(path(u"rek.log"_s), old);
    const QString target = path(u"rek.log"_s);

    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit limit {
            4096, 4096
        };
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(3);
        auto result = LockedFile::open(target, LockedFile::Access::Write, LockWait());
        if (!std::holds_alternative<LockedFile>(result))
            ::_exit(4);
        const std::optional<FileError> error = std::get<LockedFile>(result).append(QByteArray(appended, 'n'));
        ::_exit(!error ? 1 : error->reason != SystemReason(EFBIG) ? 2 : 0);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QVERIFY2(WEXITSTATUS(status) != 1, "the append reported success for a write that failed");
    QVERIFY2(WEXITSTATUS(status) != 2, "the failure does not give the system's reason");
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(ContentOf(target), old);
}

void TestLockedFile::replaceKeepsOwnerGroupAndMode()
{
    // Guards against a replacement that hands the log to whoever saved it, or gives it the mode of a new
    // file, so that its other players can no longer save.
    WriteFixture(path(u"rek.log"_s), "old");
    const QByteArray name = QFile::encodeName(path(u"rek.log"_s));
    QCOMPARE(::chmod(name.constData(), 0640), 0);
    if (RunningAsRoot())
        QCOMPARE(::chown(name.constData(), 4321, 4322), 0);
    const struct stat before = StatusOf(path(u"rek.log"_s));

    LockedFile file = Opened(path(u"rek.log"_s), LockedFile::Access::Write);
    QVERIFY(file.mayReplace());
    QCOMPARE(std::get<LockedFile::Replacement>(file.replace(AllByteValues())), LockedFile::Replacement::Done);
    const struct stat after = StatusOf(path(u"rek.log"_s));
    QCOMPARE(
        std::get<FileStatus>(file.status()).identity, (FileIdentity {quint64(after.st_dev), quint64(after.st_ino)}));
    QVERIFY(!file.close());

    QCOMPARE(ContentOf(path(u"rek.log"_s)), AllByteValues());
    QVERIFY(after.st_ino != before.st_ino);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
    QCOMPARE(after.st_mode & 07777, mode_t(0640));
    QCOMPARE(EntriesOf(m_dir->path()), QStringList {u"rek.log"_s});
}

void TestLockedFile::mayReplace_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("otherUser");
    QTest::addColumn<bool>("expected");

    QTest::newRow("the player's own file") << u"plain"_s << false << true;
    QTest::newRow("a second hard link") << u"hardlink"_s << false << false;
    QTest::newRow("reached through a link") << u"symlink"_s << false << false;
    QTest::newRow("another user's file, writable by all") << u"others"_s << true << false;
    QTest::newRow("the player's file in a folder it may not write") << u"ownfile"_s << true << false;
}

void TestLockedFile::mayReplace()
{
    // Guards against a replacement by rename where it would change the file's owner, cut a second name
    // off from the log, replace a link, or fail in a folder the player may not write.
    QFETCH(QString, setup);
    QFETCH(bool, otherUser);
    QFETCH(bool, expected);
    if (otherUser && !RunningAsRoot())
        QSKIP("needs root to act as another user");
    const QString log = path(u"rek.log"_s);
    WriteFixture(log, "old");
    QCOMPARE(::chmod(QFile::encodeName(log).constData(), 0666), 0);
    QString opened = log;
    if (setup == u"hardlink")
        QCOMPARE(::link(QFile::encodeName(log).constData(), QFile::encodeName(path(u"second"_s)).constData()), 0);
    if (setup == u"symlink") {
        QVERIFY(QFile::link(log, path(u"link"_s)));
        opened = path(u"link"_s);
    }
    if (setup == u"ownfile")
        QCOMPARE(::chown(QFile::encodeName(log).constData(), 65534, 65534), 0);

    const auto check = [&opened] {
        auto result = LockedFile::open(opened, LockedFile::Access::Write, LockWait());
        return std::holds_alternative<LockedFile>(result) ? int(std::get<LockedFile>(result).mayReplace()) : 2;
    };
    QCOMPARE(otherUser ? AsNobody(check) : check(), int(expected));
}

void TestLockedFile::replaceRefusedByTheFolder()
{
    // Guards against a replacement that fails outright where the caller could still write in place.
    if (!RunningAsRoot())
        QSKIP("needs root to act as another user");
    QVERIFY(QDir(m_dir->path()).mkdir(u"rek"_s));
    const QString log = path(u"rek/rek.log"_s);
    WriteFixture(log, "old");
    QCOMPARE(::chown(QFile::encodeName(log).constData(), 65534, 65534), 0);
    QCOMPARE(::chmod(QFile::encodeName(path(u"rek"_s)).constData(), 0755), 0);
    const int result = AsNobody([&log] {
        auto opened = LockedFile::open(log, LockedFile::Access::Write, LockWait());
        if (!std::holds_alternative<LockedFile>(opened))
            return 2;
        const auto replaced = std::get<LockedFile>(opened).replace("new");
        if (std::holds_alternative<FileError>(replaced))
            return 3;
        return std::get<LockedFile::Replacement>(replaced) == LockedFile::Replacement::RefusedByFolder ? 0 : 1;
    });
    QCOMPARE(result, 0);
    QCOMPARE(ContentOf(log), QByteArray("old"));
    QCOMPARE(EntriesOf(path(u"rek"_s)), QStringList {u"rek.log"_s});
}

void TestLockedFile::locksExclude_data()
{
    QTest::addColumn<bool>("firstWrites");
    QTest::addColumn<bool>("secondWrites");
    QTest::addColumn<bool>("secondGetsIt");

    QTest::newRow("write, then write") << true << true << false;
    QTest::newRow("write, then read") << true << false << false;
    QTest::newRow("read, then write") << false << true << false;
    QTest::newRow("read, then read") << false << false << true;
}

void TestLockedFile::locksExclude()
{
    // Guards against two saves that interleave their bytes, a load that reads a save half done, and a
    // wait for the lock that never ends or never lets the windows repaint.
    QFETCH(bool, firstWrites);
    QFETCH(bool, secondWrites);
    QFETCH(bool, secondGetsIt);
    WriteFixture(path(u"rek.log"_s), "old");
    const auto access = [](bool write) {
        return write ? LockedFile::Access::Write : LockedFile::Access::Read;
    };

    const LockedFile first = Opened(path(u"rek.log"_s), access(firstWrites));
    int waited = 0;
    LockWait wait;
    wait.limit = std::chrono::milliseconds(200);
    wait.whileWaiting = [&waited] {
        ++waited;
    };
    QElapsedTimer timer;
    timer.start();
    auto second = LockedFile::open(path(u"rek.log"_s), access(secondWrites), wait);
    QCOMPARE(std::holds_alternative<LockedFile>(second), secondGetsIt);
    if (!secondGetsIt) {
        QVERIFY(timer.elapsed() >= 200);
        QVERIFY(waited > 0);
        QCOMPARE(std::get<FileError>(second).reason, SystemReason(EWOULDBLOCK));
        QCOMPARE(std::get<FileError>(second).path, path(u"rek.log"_s));
    }
}

void TestLockedFile::waiterGetsTheLockWhenItIsReleased_data()
{
    QTest::addColumn<bool>("replaced");

    QTest::newRow("released") << false;
    QTest::newRow("the file replaced by a new one, then released") << true;
}

void TestLockedFile::waiterGetsTheLockWhenItIsReleased()
{
    // Guards against a save that gives up while the other program's save ends within the wait, or that,
    // having waited while another program replaced the log by a new file, writes to the old one, which
    // no name leads to any more.
    QFETCH(bool, replaced);
    WriteFixture(path(u"rek.log"_s), "old");
    std::optional<LockedFile> first = Opened(path(u"rek.log"_s), LockedFile::Access::Write);
    LockWait wait;
    wait.limit = std::chrono::minutes(1);
    wait.whileWaiting = [&first, replaced] {
        if (!first)
            return;
        if (replaced)
            QVERIFY(std::holds_alternative<LockedFile::Replacement>(first->replace("new")));
        first.reset();
    };
    auto second = LockedFile::open(path(u"rek.log"_s), LockedFile::Access::Write, wait);
    QVERIFY(std::holds_alternative<LockedFile>(second));
    QCOMPARE(std::get<QByteArray>(std::get<LockedFile>(second).read(0, 10)), QByteArray(replaced ? "new" : "old"));
}

QTEST_GUILESS_MAIN(TestLockedFile)
#include "tst_lockedfile.moc"
