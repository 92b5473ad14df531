// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/plainfile.h"
#include "platform/systemreason.h"
#include "tests/support/bytevalues.h"
#include "tests/support/filecontent.h"
#include "tests/support/runningasroot.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <memory>
#include <sys/stat.h>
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

PlainFile Opened(const QString &path)
{
    auto result = PlainFile::open(path);
    if (auto *error = std::get_if<FileError>(&result))
        qFatal("cannot open %s: %s", qPrintable(error->path), qPrintable(error->reason));
    return std::move(std::get<PlainFile>(result));
}

} // namespace

class TestPlainFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void readsEveryByte();
    void openFailures_data();
    void openFailures();
    void refusesALinkOfAnotherUser();
    void followsTrustedLinks();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestPlainFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Other users reach the fixtures in the tests that run as nobody.
    QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755), 0);
}

void TestPlainFile::cleanup()
{
    m_dir.reset();
}

void TestPlainFile::readsEveryByte()
{
    // Guards against a read that stops at a NUL or a CR, or an identity that is not the file's.
    WriteFixture(path(u"rek.log"_s), AllByteValues().repeated(3));
    PlainFile file = Opened(path(u"rek.log"_s));
    const FileStatus status = std::get<FileStatus>(file.status());
    QCOMPARE(status.size, 768);
    QCOMPARE(std::get<QByteArray>(file.read(0, 768)), AllByteValues().repeated(3));
    QCOMPARE(std::get<QByteArray>(file.read(700, 1000)), AllByteValues().repeated(3).mid(700));
    const struct stat named = StatusOf(path(u"rek.log"_s));
    QCOMPARE(status.identity, (FileIdentity {quint64(named.st_dev), quint64(named.st_ino)}));
    QCOMPARE(status.changeTime, qint64(named.st_ctim.tv_sec) * 1'000'000'000 + named.st_ctim.tv_nsec);
}

void TestPlainFile::openFailures_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("namedPath");
    QTest::addColumn<QString>("reason");

    const QString missing = SystemReason(ENOENT);
    QTest::newRow("missing file") << u"none"_s << u"rek/rek.log"_s << missing;
    QTest::newRow("missing folder") << u"nofolder"_s << u"rek"_s << missing;
    QTest::newRow("folder in place of the file") << u"dir"_s << u"rek/rek.log"_s << SystemReason(EISDIR);
    QTest::newRow("named pipe") << u"fifo"_s << u"rek/rek.log"_s << NotPlainFileReason();
    QTest::newRow("file in place of the folder") << u"filefolder"_s << u"rek"_s << SystemReason(ENOTDIR);
}

void TestPlainFile::openFailures()
{
    // Guards against a failure that names the file when its folder is at fault, or a read that hangs on a
    // named pipe.
    QFETCH(QString, setup);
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

    auto result = PlainFile::open(log);
    QVERIFY(std::holds_alternative<FileError>(result));
    const FileError &error = std::get<FileError>(result);
    QCOMPARE(error.path, path(namedPath));
    QCOMPARE(error.reason, reason);
}

void TestPlainFile::refusesALinkOfAnotherUser()
{
    // Guards against a load through a link that another user put beside the log, which would show a file
    // of that user's choosing as the records.
    if (!RunningAsRoot())
        QSKIP("only root can make a link that another user owns");
    WriteFixture(path(u"target"_s), "someone's file");
    QVERIFY(QFile::link(path(u"target"_s), path(u"rek.log"_s)));
    QCOMPARE(::lchown(QFile::encodeName(path(u"rek.log"_s)).constData(), 4321, 4321), 0);

    auto result = PlainFile::open(path(u"rek.log"_s));
    QVERIFY(std::holds_alternative<FileError>(result));
    QCOMPARE(std::get<FileError>(result).path, path(u"rek.log"_s));
    QVERIFY(std::get<FileError>(result).reason.contains(u"ссылка"_s));
    QCOMPARE(ContentOf(path(u"target"_s)), QByteArray("someone's file"));
}

void TestPlainFile::followsTrustedLinks()
{
    // Guards against a load that stops at the second link of a chain, or names the link instead of the
    // file that it leads to.
    QVERIFY(QDir(m_dir->path()).mkdir(u"scores"_s));
    WriteFixture(path(u"scores/rek.log"_s), "old");
    QVERIFY(QFile::link(u"scores/rek.log"_s, path(u"first"_s)));
    QVERIFY(QFile::link(path(u"first"_s), path(u"rek.log"_s)));

    const PlainFile file = Opened(path(u"rek.log"_s));
    QCOMPARE(file.filePath(), path(u"scores/rek.log"_s));
    QCOMPARE(std::get<QByteArray>(file.read(0, 10)), QByteArray("old"));
}

QTEST_GUILESS_MAIN(TestPlainFile)
#include "tst_plainfile.moc"
