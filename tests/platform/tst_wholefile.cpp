#include "wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{
QByteArray allBytes()
{
    QByteArray bytes(256, '\0');
    for (int b = 0; b < 256; ++b)
        bytes[b] = char(b);
    return bytes;
}

void writeFixture(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

mode_t modeOf(const QString &path);

// The content of a file that may have no read permission, with its permission bits left as they were.
QByteArray contentWithoutReadBit(const QString &path)
{
    const mode_t mode = modeOf(path);
    ::chmod(QFile::encodeName(path).constData(), mode | 0400);
    const QByteArray content = contentOf(path);
    ::chmod(QFile::encodeName(path).constData(), mode);
    return content;
}

mode_t modeOf(const QString &path)
{
    struct stat status {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return mode_t(-1);
    return status.st_mode & 07777;
}

void setMode(const QString &path, mode_t mode)
{
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// The names in a folder, so that a test sees a temporary file left beside the target.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

struct PiecedReplace {
    std::optional<FileError> error;
    // A writer that took a piece after it had refused one.
    bool wroteAfterFailure = false;
};

// Replaces the file by `bytes` in one call when pieceSize is 0, else handed to the writer pieceSize bytes
// at a time, with an empty piece first.
PiecedReplace replaceWith(const QString &path, const QByteArray &bytes, qsizetype pieceSize)
{
    if (pieceSize == 0)
        return {ReplaceWholeFile(path, bytes), false};
    PiecedReplace result;
    result.error = ReplaceWholeFile(path, [&bytes, pieceSize, &result](const ContentWriter &write) {
        bool failed = !write(QByteArrayView());
        for (qsizetype at = 0; at < bytes.size(); at += pieceSize) {
            const bool written = write(QByteArrayView(bytes).sliced(at, std::min(pieceSize, bytes.size() - at)));
            result.wroteAfterFailure = result.wroteAfterFailure || (failed && written);
            failed = failed || !written;
        }
    });
    return result;
}

bool runningAsRoot()
{
    return ::geteuid() == 0;
}
} // namespace

class TestWholeFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void readsEveryByte();
    void readFailures_data();
    void readFailures();

    void replaceWritesTheBytes_data();
    void replaceWritesTheBytes();
    void replaceCreatesAMissingFileButNoFolder();
    void replaceRefusesAReadOnlyFile_data();
    void replaceRefusesAReadOnlyFile();
    void replaceRefusesADirectory();
    void replaceKeepsThePermissionBits_data();
    void replaceKeepsThePermissionBits();
    void replaceByRootKeepsTheOwner();
    void replaceFollowsASymbolicLink();
    void failedWriteLeavesTheOldContent_data();
    void failedWriteLeavesTheOldContent();
    void replaceInAFolderThePlayerMayNotWrite_data();
    void replaceInAFolderThePlayerMayNotWrite();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestWholeFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestWholeFile::cleanup()
{
    m_dir.reset();
}

void TestWholeFile::readsEveryByte()
{
    // Guards against a text-mode read that turns CR LF or byte 1A into something else, or stops at NUL.
    const QByteArray bytes = allBytes() + QByteArray("\r\n\r\r\n\x1a\0end", 10);
    writeFixture(path(u"rek.log"_s), bytes);

    const FileRead read = ReadWholeFile(path(u"rek.log"_s));
    QVERIFY(!read.error);
    QCOMPARE(read.bytes, bytes);
}

void TestWholeFile::readFailures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("makeDirectory");

    QTest::newRow("missing file") << u"rek.log"_s << false;
    QTest::newRow("missing folder") << u"rek/rek.log"_s << false;
    QTest::newRow("directory in place of the file") << u"rek.log"_s << true;
}

void TestWholeFile::readFailures()
{
    // Guards against a missing log read as empty or created by the read, and a directory read as a file.
    QFETCH(QString, name);
    QFETCH(bool, makeDirectory);
    const QString target = path(name);
    if (makeDirectory)
        QVERIFY(QDir().mkdir(target));

    const FileRead read = ReadWholeFile(target);
    QVERIFY(read.error);
    QCOMPARE(read.error->path, target);
    QVERIFY2(!read.error->reason.isEmpty(), "the error gives no reason");
    QVERIFY(read.bytes.isEmpty());
    QCOMPARE(QFileInfo(target).isDir(), makeDirectory);
    QCOMPARE(QFileInfo::exists(target), makeDirectory);
    QVERIFY(!QFileInfo::exists(path(u"rek"_s)));
}

void TestWholeFile::replaceWritesTheBytes_data()
{
    QTest::addColumn<QByteArray>("old");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qsizetype>("pieceSize");

    for (const qsizetype pieceSize : {qsizetype(0), qsizetype(1), qsizetype(4093)}) {
        const QByteArray pieces = pieceSize == 0 ? QByteArray("whole") : QByteArray::number(pieceSize) + "-byte pieces";
        QTest::addRow("every byte over a short file, %s", pieces.constData())
            << QByteArray("x") << allBytes() << pieceSize;
        QTest::addRow("shorter than before, %s", pieces.constData())
            << QByteArray(10'000, 'a') << QByteArray("\r\n") << pieceSize;
        QTest::addRow("empty, %s", pieces.constData()) << QByteArray("old") << QByteArray() << pieceSize;
        if (pieceSize != 1)
            QTest::addRow("a megabyte, %s", pieces.constData())
                << QByteArray("old") << allBytes().repeated(4096) << pieceSize;
    }
}

void TestWholeFile::replaceWritesTheBytes()
{
    // Guards against a tail of the old content, translated line ends, a temporary file left beside the log,
    // or pieces lost, doubled or out of order.
    QFETCH(QByteArray, old);
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, pieceSize);
    writeFixture(path(u"rek.log"_s), old);

    QVERIFY(!replaceWith(path(u"rek.log"_s), bytes, pieceSize).error);
    QCOMPARE(contentOf(path(u"rek.log"_s)), bytes);
    QCOMPARE(entriesOf(m_dir->path()), QStringList {u"rek.log"_s});

    const FileRead read = ReadWholeFile(path(u"rek.log"_s));
    QVERIFY(!read.error);
    QCOMPARE(read.bytes, bytes);
}

void TestWholeFile::replaceCreatesAMissingFileButNoFolder()
{
    // Guards against a save that refuses a deleted log, or one that creates the folder rek.
    QVERIFY(!ReplaceWholeFile(path(u"rek.log"_s), "new\r\n"));
    QCOMPARE(contentOf(path(u"rek.log"_s)), QByteArray("new\r\n"));

    const QString inMissingFolder = path(u"rek/rek.log"_s);
    const std::optional<FileError> error = ReplaceWholeFile(inMissingFolder, "new\r\n");
    QVERIFY(error);
    QCOMPARE(error->path, inMissingFolder);
    QVERIFY(!error->reason.isEmpty());
    QVERIFY(!QFileInfo::exists(path(u"rek"_s)));
    QCOMPARE(entriesOf(m_dir->path()), QStringList {u"rek.log"_s});
}

void TestWholeFile::replaceRefusesAReadOnlyFile_data()
{
    QTest::addColumn<uint>("mode");

    QTest::newRow("0444") << 0444u;
    QTest::newRow("0400") << 0400u;
    QTest::newRow("0555") << 0555u;
    QTest::newRow("0000") << 0000u;
}

void TestWholeFile::replaceRefusesAReadOnlyFile()
{
    // Guards against QSaveFile's rename replacing a read-only log when the program runs as root.
    QFETCH(uint, mode);
    if (!runningAsRoot())
        qWarning("not running as root: this shows the refusal, not that it holds for root");
    const QByteArray old = allBytes();
    writeFixture(path(u"rek.log"_s), old);
    setMode(path(u"rek.log"_s), mode_t(mode));

    const std::optional<FileError> error = ReplaceWholeFile(path(u"rek.log"_s), "new content\r\n");
    QVERIFY(error);
    QCOMPARE(error->path, path(u"rek.log"_s));
    QVERIFY(!error->reason.isEmpty());
    QCOMPARE(modeOf(path(u"rek.log"_s)), mode_t(mode));
    QCOMPARE(contentWithoutReadBit(path(u"rek.log"_s)), old);
    QCOMPARE(entriesOf(m_dir->path()), QStringList {u"rek.log"_s});

    // The same file reached through a symbolic link is refused as well.
    QVERIFY(QFile::link(path(u"rek.log"_s), path(u"link.log"_s)));
    QVERIFY(ReplaceWholeFile(path(u"link.log"_s), "new content\r\n").has_value());
    QCOMPARE(contentWithoutReadBit(path(u"rek.log"_s)), old);
    QVERIFY(QFileInfo(path(u"link.log"_s)).isSymLink());
    setMode(path(u"rek.log"_s), 0600);
}

void TestWholeFile::replaceRefusesADirectory()
{
    // Guards against a directory in place of the log being replaced by a file.
    QVERIFY(QDir().mkdir(path(u"rek.log"_s)));
    writeFixture(path(u"rek.log/inside"_s), "kept");

    const std::optional<FileError> error = ReplaceWholeFile(path(u"rek.log"_s), "new");
    QVERIFY(error);
    QVERIFY(!error->reason.isEmpty());
    QVERIFY(QFileInfo(path(u"rek.log"_s)).isDir());
    QCOMPARE(contentOf(path(u"rek.log/inside"_s)), QByteArray("kept"));
}

void TestWholeFile::replaceKeepsThePermissionBits_data()
{
    QTest::addColumn<uint>("mode");

    QTest::newRow("0640") << 0640u;
    QTest::newRow("0600") << 0600u;
    QTest::newRow("0666") << 0666u;
    QTest::newRow("0604") << 0604u;
    QTest::newRow("0755") << 0755u;
    // Without the owner's read bit: root may read anyway, and QSaveFile gave such a file the bit.
    QTest::newRow("0200") << 0200u;
    QTest::newRow("0020, only the group may write") << 0020u;
    QTest::newRow("0220") << 0220u;
}

void TestWholeFile::replaceKeepsThePermissionBits()
{
    // Guards against the temporary file's bits (0600, the umask, root's guess) replacing the log's own.
    QFETCH(uint, mode);
    if (!(mode & 0200) && !runningAsRoot())
        QSKIP("only root may write a file without the owner's write bit");
    writeFixture(path(u"rek.log"_s), "old");
    setMode(path(u"rek.log"_s), mode_t(mode));

    QVERIFY(!ReplaceWholeFile(path(u"rek.log"_s), "new"));
    QCOMPARE(modeOf(path(u"rek.log"_s)), mode_t(mode));
    QCOMPARE(contentWithoutReadBit(path(u"rek.log"_s)), QByteArray("new"));
}

void TestWholeFile::replaceByRootKeepsTheOwner()
{
    // Guards against a save by root handing the log to root, so that its owner can no longer save.
    if (!runningAsRoot())
        QSKIP("only root can give a file to another owner");
    writeFixture(path(u"rek.log"_s), "old");
    const QByteArray file = QFile::encodeName(path(u"rek.log"_s));
    QCOMPARE(::chown(file.constData(), 4321, 4322), 0);

    QVERIFY(!ReplaceWholeFile(path(u"rek.log"_s), "new"));
    QCOMPARE(contentOf(path(u"rek.log"_s)), QByteArray("new"));
    struct stat status {
    };
    QCOMPARE(::stat(file.constData(), &status), 0);
    QCOMPARE(status.st_uid, uid_t(4321));
    QCOMPARE(status.st_gid, gid_t(4322));
}

void TestWholeFile::replaceFollowsASymbolicLink()
{
    // Guards against a save that replaces the link by a plain file, so that the log it names goes stale.
    QVERIFY(QDir().mkdir(path(u"elsewhere"_s)));
    writeFixture(path(u"elsewhere/rek.log"_s), "old");
    setMode(path(u"elsewhere/rek.log"_s), 0640);
    QVERIFY(QFile::link(u"elsewhere/rek.log"_s, path(u"rek.log"_s)));
    QVERIFY(QFile::link(path(u"rek.log"_s), path(u"second.log"_s)));

    QVERIFY(!ReplaceWholeFile(path(u"rek.log"_s), "new"));
    QVERIFY(QFileInfo(path(u"rek.log"_s)).isSymLink());
    QCOMPARE(contentOf(path(u"elsewhere/rek.log"_s)), QByteArray("new"));
    QCOMPARE(modeOf(path(u"elsewhere/rek.log"_s)), mode_t(0640));

    // A link to a link reaches the same file.
    QVERIFY(!ReplaceWholeFile(path(u"second.log"_s), "newer"));
    QVERIFY(QFileInfo(path(u"second.log"_s)).isSymLink());
    QVERIFY(QFileInfo(path(u"rek.log"_s)).isSymLink());
    QCOMPARE(contentOf(path(u"elsewhere/rek.log"_s)), QByteArray("newer"));
    QCOMPARE(entriesOf(m_dir->path()), (QStringList {u"elsewhere"_s, u"rek.log"_s, u"second.log"_s}));
    QCOMPARE(entriesOf(path(u"elsewhere"_s)), QStringList {u"rek.log"_s});
}

void TestWholeFile::failedWriteLeavesTheOldContent_data()
{
    QTest::addColumn<qsizetype>("newSize");
    QTest::addColumn<qsizetype>("pieceSize");

    // The child may write at most 4096 bytes to any file.
    QTest::newRow("one byte too many") << qsizetype(4097) << qsizetype(0);
    QTest::newRow("twice the limit") << qsizetype(8192) << qsizetype(0);
    QTest::newRow("more than a write buffer") << qsizetype(70'000) << qsizetype(0);
    QTest::newRow("a megabyte") << qsizetype(1 << 20) << qsizetype(0);
    // In pieces the write fails in a later one: a piece cut short at the limit, or one that starts on it.
    QTest::newRow("pieces, the last one byte too many") << qsizetype(4097) << qsizetype(1024);
    QTest::newRow("pieces, one cut short at the limit") << qsizetype(70'000) << qsizetype(1000);
    QTest::newRow("pieces, one starting at the limit") << qsizetype(70'000) << qsizetype(2048);
    QTest::newRow("pieces, a megabyte") << qsizetype(1 << 20) << qsizetype(65'536);
}

void TestWholeFile::failedWriteLeavesTheOldContent()
{
    // Guards against a save that truncates the log first and then fails, losing every record, also when
    // the failure comes at a later piece of the content.
    QFETCH(qsizetype, newSize);
    QFETCH(qsizetype, pieceSize);
    const QByteArray old = allBytes().repeated(8); // 2048 bytes, within the limit
    writeFixture(path(u"rek.log"_s), old);
    const QString target = path(u"rek.log"_s);
    const QByteArray bytes(newSize, 'n');

    // The limit is set in a child process so that this test's own files are not limited.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit limit {
            4096, 4096
        };
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(3);
        const PiecedReplace replaced = replaceWith(target, bytes, pieceSize);
        ::_exit(!replaced.error ? 1 : replaced.error->reason.isEmpty() ? 2 : replaced.wroteAfterFailure ? 4 : 0);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY2(WIFEXITED(status), "the child did not exit normally");
    QVERIFY2(WEXITSTATUS(status) != 1, "ReplaceWholeFile reported success for a write that failed");
    QVERIFY2(WEXITSTATUS(status) != 2, "the failure gives no reason");
    QVERIFY2(WEXITSTATUS(status) != 4, "the writer took a piece after a failed one");
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(contentOf(target), old);
    QCOMPARE(entriesOf(m_dir->path()), QStringList {u"rek.log"_s});
}

void TestWholeFile::replaceInAFolderThePlayerMayNotWrite_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qsizetype>("pieceSize");

    const QByteArray grown = allBytes() + QByteArray("\r\n record\r\n");
    QTest::newRow("grown, whole") << grown << qsizetype(0);
    QTest::newRow("grown, in pieces") << grown << qsizetype(100);
    QTest::newRow("shorter") << QByteArray("short") << qsizetype(0);
    QTest::newRow("empty") << QByteArray() << qsizetype(0);
}

void TestWholeFile::replaceInAFolderThePlayerMayNotWrite()
{
    // Guards against a save that, unable to make a file beside the log, writes the log in place, where a
    // crash or a full disk would leave it half old and half new; it must be refused with a reason instead.
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, pieceSize);
    if (!runningAsRoot())
        QSKIP("needs root to hand the folder to root and the save to another user");
    const QByteArray old = allBytes();
    const QString folder = path(u"rek"_s);
    QVERIFY(QDir(m_dir->path()).mkdir(u"rek"_s));
    const QString target = folder + u"/rek.log"_s;
    writeFixture(target, old);
    setMode(m_dir->path(), 0755);
    setMode(folder, 0555);
    setMode(target, 0666);

    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        const PiecedReplace replaced = replaceWith(target, bytes, pieceSize);
        ::_exit(!replaced.error ? 1 : replaced.error->reason.isEmpty() ? 2 : 0);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QVERIFY2(WEXITSTATUS(status) != 1, "the save went through without a file beside the log");
    QVERIFY2(WEXITSTATUS(status) != 2, "the refusal gives no reason");
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(contentOf(target), old);
    QCOMPARE(modeOf(target), mode_t(0666));
    QCOMPARE(entriesOf(folder), QStringList {u"rek.log"_s});
}

QTEST_GUILESS_MAIN(TestWholeFile)
#include "tst_wholefile.moc"
