// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
// The ways a shared records log is set up on a machine with several players, each saved to by a player
// who is not root: the save keeps every byte and leaves the file as the administrator made it (owner,
// group, mode, inode, links), or is refused with the file untouched. Run as root, which makes the
// setups and then plays as an unprivileged player; skipped otherwise.

#include "platform/appfolder.h"
#include "platform/cp1251.h"
#include "records/recordline.h"
#include "records/recordsfile.h"
#include "tests/support/filecontent.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{
constexpr uid_t Player = 4321;
constexpr uid_t OtherPlayer = 4322;
constexpr gid_t PlayerGroup = 4321;
constexpr gid_t Games = 60;

QByteArray OldLog()
{
    return Cp1251::Encode(u"\r\n Имя: old Попыток: 1 Квадрат: 2\r\n");
}

QString Record()
{
    return RecordLine(u"Игрок"_s, u"7"_s, u" Квадрат: "_s, 12);
}

// The player's edit in the records box: the old record's name changed.
QString Edited()
{
    return Cp1251::Decode(OldLog()).replace(u"old"_s, u"new"_s) + Record();
}

struct Setup {
    QString name;
    // Owner, group and mode of the folder rek and of the log in it.
    uid_t folderOwner;
    gid_t folderGroup;
    mode_t folderMode;
    uid_t logOwner;
    gid_t logGroup;
    mode_t logMode;
    enum Link { None, HardLink, RootSymlink, PlayersSymlink } link;
    bool asRoot;
    bool refused;
    // Whether a whole rewrite may replace the file by a new one (a new inode).
    bool renames;
};

const Setup Setups[] = {
    {u"the player's own 644 file"_s, Player, PlayerGroup, 0755, Player, PlayerGroup, 0644, Setup::None, false, false,
        true},
    {u"root's folder 755 with a 666 log"_s, 0, 0, 0755, 0, 0, 0666, Setup::None, false, false, false},
    {u"a sticky 1777 folder with root's 666 log"_s, 0, 0, 01777, 0, 0, 0666, Setup::None, false, false, false},
    {u"a group folder root:games 2775 with a 664 log"_s, 0, Games, 02775, 0, Games, 0664, Setup::None, false, false,
        false},
    {u"a log with a second hard link"_s, Player, PlayerGroup, 0755, Player, PlayerGroup, 0644, Setup::HardLink, false,
        false, false},
    {u"a log that is root's symlink into another folder"_s, 0, 0, 0755, 0, 0, 0666, Setup::RootSymlink, false, false,
        false},
    {u"a log that is another player's symlink"_s, 0, 0, 01777, 0, 0, 0666, Setup::PlayersSymlink, false, true, false},
    {u"a 444 log"_s, Player, PlayerGroup, 0755, Player, PlayerGroup, 0444, Setup::None, false, true, false},
    {u"a 444 log, saved by root"_s, 0, 0, 0755, 0, 0, 0444, Setup::None, true, true, false},
};

struct Attributes {
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    ino_t inode = 0;
    nlink_t links = 0;
    QString linkTarget;
};

Attributes AttributesOf(const QString &path)
{
    Attributes attributes;
    struct stat status {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) == 0)
        attributes = {status.st_uid, status.st_gid, status.st_mode & 07777, status.st_ino, status.st_nlink, {}};
    attributes.linkTarget = QFileInfo(path).symLinkTarget();
    return attributes;
}

bool MakeFile(const QString &path, const QByteArray &bytes, uid_t owner, gid_t group, mode_t mode)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    const QByteArray name = QFile::encodeName(path);
    return ::chown(name.constData(), owner, group) == 0 && ::chmod(name.constData(), mode) == 0;
}

bool MakeFolder(const QString &path, uid_t owner, gid_t group, mode_t mode)
{
    const QByteArray name = QFile::encodeName(path);
    return QDir().mkpath(path) && ::chown(name.constData(), owner, group) == 0 && ::chmod(name.constData(), mode) == 0;
}

enum class Save { Win, Edit };

// In the player's process: a win saved as a records window saves it (only the record handed over), or
// the player's edit of the box saved whole. 0 when the save went as expected.
int Play(const QString &appFolder, Save save, bool refused)
{
    OverrideAppFolder(appFolder);
    const LoadedRecords loaded = LoadRecords();
    if (loaded.error)
        return refused ? 0 : 10;
    KnownLog known = loaded.known;
    RecordsText text;
    if (save == Save::Win) {
        text.added = Record();
    } else {
        text.edited = [] {
            return EditedText {Edited(), Edited().size() - Record().size()};
        };
    }
    const SavedRecords saved = SaveRecords(known, text);
    if (refused)
        return saved.error ? 0 : 11;
    return saved.error || !saved.grown.isEmpty() || !saved.keptCopy.isEmpty() ? 12 : 0;
}

// Plays one save as the setup's player; the exit code of Play, or 100 when the player could not be taken.
int PlayAs(const Setup &setup, const QString &appFolder, const QString &home, Save save)
{
    const pid_t child = ::fork();
    if (child == 0) {
        qputenv("HOME", QFile::encodeName(home));
        QStandardPaths::setTestModeEnabled(true);
        const gid_t groups[] = {Games};
        if (!setup.asRoot && (::setgroups(1, groups) != 0 || ::setgid(PlayerGroup) != 0 || ::setuid(Player) != 0))
            ::_exit(100);
        ::_exit(Play(appFolder, save, setup.refused));
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return 101;
    return WEXITSTATUS(status);
}
} // namespace

class TestSharedSetups : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void savesKeepTheFileAsItWasMade_data();
    void savesKeepTheFileAsItWasMade();
};

void TestSharedSetups::savesKeepTheFileAsItWasMade_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < int(std::size(Setups)); ++i)
        QTest::newRow(qPrintable(Setups[i].name)) << i;
}

void TestSharedSetups::savesKeepTheFileAsItWasMade()
{
    // Guards against a save refused where the log itself is writable (a folder the player may not write),
    // a save that leaves the log to the player who saved it or with another mode, a second name of the
    // log that no longer sees new records, a link replaced by a file, a link of another player followed,
    // and a read-only log written anyway.
    QFETCH(int, row);
    const Setup &setup = Setups[row];
    if (::geteuid() != 0)
        QSKIP("the setups need other owners: run as root, which plays as an unprivileged player");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString app = dir.filePath(u"app"_s);
    const QString rek = app + u"/rek"_s;
    const QString log = rek + u"/rek.log"_s;
    const QString home = dir.filePath(u"home"_s);
    QVERIFY(MakeFolder(app, 0, 0, 0755));
    QVERIFY(MakeFolder(rek, setup.folderOwner, setup.folderGroup, setup.folderMode));
    QVERIFY(MakeFolder(home, Player, PlayerGroup, 0700));
    // The log's content lives where the setup puts it; `log` is the name the games open.
    QString file = log;
    if (setup.link == Setup::RootSymlink || setup.link == Setup::PlayersSymlink) {
        QVERIFY(MakeFolder(dir.filePath(u"scores"_s), 0, 0, 0755));
        file = dir.filePath(u"scores/rek.log"_s);
        QVERIFY(QFile::link(file, log));
        if (setup.link == Setup::PlayersSymlink)
            QCOMPARE(::lchown(QFile::encodeName(log).constData(), OtherPlayer, OtherPlayer), 0);
    }
    QVERIFY(MakeFile(file, OldLog(), setup.logOwner, setup.logGroup, setup.logMode));
    const QString second = dir.filePath(u"second.log"_s);
    if (setup.link == Setup::HardLink)
        QCOMPARE(::link(QFile::encodeName(file).constData(), QFile::encodeName(second).constData()), 0);
    const Attributes before = AttributesOf(file);
    const QString linkBefore = QFileInfo(log).symLinkTarget();

    const auto checkAfter = [&](Save save) {
        QCOMPARE(PlayAs(setup, app, home, save), 0);
        QByteArray expected = OldLog();
        if (!setup.refused)
            expected = save == Save::Win ? QByteArray(OldLog() + Cp1251::Encode(Record()) + "\r\n")
                                         : QByteArray(Cp1251::Encode(Edited()) + "\r\n");
        QCOMPARE(ContentOf(file), expected);
        if (setup.link == Setup::HardLink)
            QCOMPARE(ContentOf(second), expected);
        Attributes after = AttributesOf(file);
        // A win only ever appends; a whole rewrite may rename a new file over the player's own.
        if (save == Save::Edit && setup.renames)
            after.inode = before.inode;
        QCOMPARE(after.owner, before.owner);
        QCOMPARE(after.group, before.group);
        QCOMPARE(after.mode, before.mode);
        QCOMPARE(after.inode, before.inode);
        QCOMPARE(after.links, before.links);
        QCOMPARE(QFileInfo(log).symLinkTarget(), linkBefore);
    };
    checkAfter(Save::Win);
    if (QTest::currentTestFailed())
        return;
    checkAfter(Save::Edit);
    if (QTest::currentTestFailed())
        return;
    // Nothing left beside the log: no new file, no temporary one.
    QCOMPARE(QDir(rek).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
        QStringList {u"rek.log"_s});
}

QTEST_GUILESS_MAIN(TestSharedSetups)
#include "tst_sharedsetups.moc"
