// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
// The ways a shared records log may be set up by hand on a machine with several players, each saved to
// through the writer, run without privilege, by a player who is not root: the save keeps every byte, or
// is refused with the log untouched and a message. Run as root, which makes the setups and then plays as
// an unprivileged player; skipped otherwise.

#include "platform/appfolder.h"
#include "platform/cp1251.h"
#include "records/recordline.h"
#include "records/recordsfile.h"
#include "tests/support/filecontent.h"
#include "tests/support/tempappfolder.h"
#include "tests/support/windowdouble.h"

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
    // Whether the win and the edit are saved; otherwise refused.
    bool winSaved;
    bool editSaved;
};

const Setup Setups[] = {
    {u"the player's own 644 file"_s, Player, PlayerGroup, 0755, Player, PlayerGroup, 0644, Setup::None, false, true,
        true},
    {u"root's folder 755 with a 666 log"_s, 0, 0, 0755, 0, 0, 0666, Setup::None, false, false, false},
    {u"a sticky 1777 folder with root's 666 log"_s, 0, 0, 01777, 0, 0, 0666, Setup::None, false, true, false},
    {u"a group folder root:games 2775 with a 664 log"_s, 0, Games, 02775, 0, Games, 0664, Setup::None, false, true,
        true},
    {u"a log with a second hard link"_s, Player, PlayerGroup, 0755, Player, PlayerGroup, 0644, Setup::HardLink, false,
        true, true},
    {u"a log that is root's symlink into another folder"_s, 0, 0, 0755, 0, 0, 0666, Setup::RootSymlink, false, false,
        false},
    {u"a log that is another player's symlink"_s, 0, 0, 01777, 0, 0, 0666, Setup::PlayersSymlink, false, false, false},
    {u"a 444 log"_s, Player, PlayerGroup, 0755, Player, PlayerGroup, 0444, Setup::None, false, false, false},
    // Root's writer, as any program of root's, writes what the permission bits keep from others.
    {u"a 444 log, saved by root"_s, 0, 0, 0755, 0, 0, 0444, Setup::None, true, true, true},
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
// the player's edit of the box saved whole with the record. 0 when the save went as expected.
int Play(const QString &appFolder, Save save, bool saved)
{
    OverrideAppFolder(appFolder);
    WindowDouble window;
    if (window.load())
        return saved ? 10 : 0;
    if (save == Save::Edit)
        window.edit(QByteArray(window.text()).replace("old", "new"));
    window.append(Record());
    const SavedRecords result = window.save();
    if (!saved)
        return result.error && !result.error->reason.isEmpty() ? 0 : 11;
    return result.error ? 12 : 0;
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
        ::_exit(Play(appFolder, save, save == Save::Win ? setup.winSaved : setup.editSaved));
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
    // Guards against a save that loses bytes of a log set up by hand, a refusal with no message or with
    // the log changed, a link of another player's followed, and a log that a player may not write
    // written anyway.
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
    QVERIFY(PutLogWriter(app));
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

    QCOMPARE(PlayAs(setup, app, home, Save::Win), 0);
    const QByteArray won = setup.winSaved ? QByteArray(OldLog() + Cp1251::Encode(Record()) + "\r\n") : OldLog();
    QCOMPARE(ContentOf(file), won);
    // A win appends: the file stays as it was made, and so does its second name.
    const Attributes after = AttributesOf(file);
    QCOMPARE(after.owner, before.owner);
    QCOMPARE(after.group, before.group);
    QCOMPARE(after.mode, before.mode);
    QCOMPARE(after.inode, before.inode);
    if (setup.link == Setup::HardLink)
        QCOMPARE(ContentOf(second), won);
    QCOMPARE(QFileInfo(log).symLinkTarget(), linkBefore);

    QCOMPARE(PlayAs(setup, app, home, Save::Edit), 0);
    const QByteArray edited = QByteArray(won).replace("old", "new") + Cp1251::Encode(Record()) + "\r\n";
    QCOMPARE(ContentOf(log), setup.editSaved ? edited : won);
    QCOMPARE(QFileInfo(log).symLinkTarget(), linkBefore);
}

QTEST_GUILESS_MAIN(TestSharedSetups)
#include "tst_sharedsetups.moc"
