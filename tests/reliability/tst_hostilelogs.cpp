// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
// Records logs that no installation means to have, met by both games' real windows: a folder in the
// place of rek.log, a log that may not be read, symbolic links of every kind, 50 MB, every byte value.
// What can be read is shown and written back whole with the new record; what cannot is reported,
// and the game goes on.

#include "grid/gridwindow.h"
#include "number/numberwindow.h"
#include "platform/application.h"
#include "platform/cp1251.h"
#include "platform/systemreason.h"
#include "platform/textview.h"
#include "records/recordline.h"
#include "records/recordswindow.h"
#include "records/recordswindowholder.h"
#include "tests/support/bytevalues.h"
#include "tests/support/fixedclock.h"
#include "tests/support/form2windows.h"
#include "tests/support/reachablecopy.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/scriptedrandom.h"
#include "tests/support/tempappfolder.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <memory>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{
enum class Program { Tessmir, Vorlek };
enum class Kind {
    FolderInItsPlace,
    FolderInItsPlaceWhileOpen,
    Unreadable,
    LinkToAFile,
    LinkToAReadOnlyFile,
    DanglingLink,
    LinkToItself,
    LinkToAFolder,
    FiftyMegabytes,
    EveryByteNoFinalLineEnd,
    SparseTerabyte,
    SparseTerabyteWhileOpen,
};
enum class Outcome { Recorded, LoadFails, SaveFails };

const QString Name = u"Игрок"_s;

QByteArray FiftyMegabytes()
{
    QByteArray bytes;
    bytes.reserve(50 * 1024 * 1024 + 64);
    const QByteArray line = Cp1251::Encode(u"\r\n Имя: Игрок Попыток: 12 Число: 4321");
    while (bytes.size() < 50 * 1024 * 1024)
        bytes += line;
    return bytes;
}

// One game as it starts, its records log in a temporary folder: tessmir hides square 1, where the
// cursor starts, and vorlek thinks of 5000, so that one check or one guess wins.
struct Game {
    explicit Game(Program program)
        : program(program)
        , random({program == Program::Tessmir ? 0.0f : ScriptedRandom::fractionFor(5000)})
        , records(program == Program::Tessmir ? GridWindow::RecordsSettings : NumberWindow::RecordsSettings, dialogs)
    {
        if (program == Program::Tessmir) {
            auto *grid = new GridWindow(clock, random, dialogs, records);
            window.reset(grid);
            ShowMainWindow(grid, grid->Command1());
        } else {
            auto *number = new NumberWindow(clock, random, dialogs, records);
            window.reset(number);
            ShowMainWindow(number, number->firstControl());
        }
    }

    QPushButton *button(const QString &name) const { return window->findChild<QPushButton *>(name); }
    void click(const QString &name) const { QTest::mouseClick(button(name), Qt::LeftButton); }
    QString counter() const { return window->findChild<QLabel *>(u"Label2"_s)->text(); }
    QLineEdit *text2() const { return window->findChild<QLineEdit *>(u"Text2"_s); }

    // The button that shows the records window, the one that makes the winning move, and the one
    // that starts a new game.
    QString recordsButton() const { return program == Program::Tessmir ? u"Command8"_s : u"Command3"_s; }
    QString playButton() const { return program == Program::Tessmir ? u"Command3"_s : u"Command1"_s; }
    QString newGameButton() const { return program == Program::Tessmir ? u"Command6"_s : u"Command2"_s; }

    void win() const
    {
        if (program == Program::Vorlek)
            QTest::keyClicks(text2(), u"5000"_s);
        click(playButton());
    }

    QString recordLine() const
    {
        // tessmir's counter already holds the winning check, vorlek's not yet the winning guess.
        return program == Program::Tessmir ? RecordLine(Name, u"1"_s, GridWindow::DetailLabel.toString(), 1)
                                           : RecordLine(Name, u"0"_s, NumberWindow::DetailLabel.toString(), 5000);
    }

    // The messages that are no part of a tessmir game: "KK" at every check of square 1, "ok" at a win.
    QStringList failureMessages() const
    {
        QStringList failures = dialogs.messages;
        failures.removeAll(u"KK"_s);
        failures.removeAll(u"ok"_s);
        return failures;
    }

    Program program;
    ScriptedDialogs dialogs;
    FixedClock clock {100.0f};
    ScriptedRandom random;
    RecordsWindowHolder records;
    std::unique_ptr<QWidget> window;
};
} // namespace

Q_DECLARE_METATYPE(Program)
Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Outcome)

class TestHostileLogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void logIsShownOrReported_data();
    void logIsShownOrReported();

private:
    // The log of the kind asked for; the bytes that a load must give, when it may load.
    QByteArray makeLog(Kind kind, const TempAppFolder &folder);
};

void TestHostileLogs::cleanup()
{
    for (RecordsWindow *window : Form2Windows())
        delete window;
}

void TestHostileLogs::logIsShownOrReported_data()
{
    QTest::addColumn<Program>("program");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("reason"); // the system's reason in the message, for a failure
    const QString tooLarge = u"слишком велик для окна рекордов"_s;

    struct Case {
        const char *name;
        Kind kind;
        Outcome outcome;
        QString reason;
    };
    const Case cases[] = {
        {"folder in its place", Kind::FolderInItsPlace, Outcome::LoadFails, SystemReason(EISDIR)},
        {"folder in its place once the window is open", Kind::FolderInItsPlaceWhileOpen, Outcome::SaveFails,
            NotPlainFileReason()},
        {"unreadable", Kind::Unreadable, Outcome::LoadFails, SystemReason(EACCES)},
        // The writer writes only the plain file in its folder, never through a link.
        {"link to a file", Kind::LinkToAFile, Outcome::SaveFails, NotPlainFileReason()},
        {"link to a read-only file", Kind::LinkToAReadOnlyFile, Outcome::SaveFails, NotPlainFileReason()},
        {"dangling link", Kind::DanglingLink, Outcome::LoadFails, SystemReason(ENOENT)},
        {"link to itself", Kind::LinkToItself, Outcome::LoadFails, SystemReason(ELOOP)},
        {"link to a folder", Kind::LinkToAFolder, Outcome::LoadFails, SystemReason(EISDIR)},
        {"50 MB", Kind::FiftyMegabytes, Outcome::Recorded, {}},
        {"every byte value, no final CR LF", Kind::EveryByteNoFinalLineEnd, Outcome::Recorded, {}},
        {"a sparse terabyte", Kind::SparseTerabyte, Outcome::LoadFails, tooLarge},
        {"a sparse terabyte once the window is open", Kind::SparseTerabyteWhileOpen, Outcome::SaveFails, tooLarge},
    };
    for (const auto &[program, title] :
        {std::pair {Program::Tessmir, "tessmir"}, std::pair {Program::Vorlek, "vorlek"}}) {
        for (const Case &c : cases) {
            QTest::addRow("%s: %s", title, c.name) << program << c.kind << c.outcome << c.reason;
        }
    }
}

QByteArray TestHostileLogs::makeLog(Kind kind, const TempAppFolder &folder)
{
    const QString log = folder.logPath();
    const QString elsewhere = folder.path() + u"/elsewhere"_s;
    QDir().mkpath(elsewhere);
    const QByteArray plain = Cp1251::Encode(u"\r\n Имя: old Попыток: 3 Число: 17\r\n");
    switch (kind) {
    case Kind::FolderInItsPlace:
        QDir().mkpath(log);
        return {};
    case Kind::FolderInItsPlaceWhileOpen:
    case Kind::Unreadable:
        folder.writeLog(plain);
        return plain;
    case Kind::LinkToAFile:
    case Kind::LinkToAReadOnlyFile: {
        QFile target(elsewhere + u"/real.log"_s);
        if (target.open(QIODevice::WriteOnly))
            target.write(plain);
        target.close();
        if (kind == Kind::LinkToAReadOnlyFile)
            target.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        QFile::link(u"../elsewhere/real.log"_s, log);
        return plain;
    }
    case Kind::DanglingLink:
        QFile::link(u"../elsewhere/missing.log"_s, log);
        return {};
    case Kind::LinkToItself:
        QFile::link(u"rek.log"_s, log);
        return {};
    case Kind::LinkToAFolder:
        QFile::link(u"../elsewhere"_s, log);
        return {};
    case Kind::FiftyMegabytes: {
        const QByteArray bytes = FiftyMegabytes();
        folder.writeLog(bytes);
        return bytes;
    }
    case Kind::EveryByteNoFinalLineEnd:
        folder.writeLog(AllByteValues());
        return AllByteValues();
    case Kind::SparseTerabyte:
        // What costs its maker 4 KB of disk, and would cost every other player a terabyte of memory.
        folder.writeLog(plain);
        if (::truncate(QFile::encodeName(log).constData(), off_t(1) << 40) != 0)
            qFatal("cannot make %s a sparse terabyte", qPrintable(log));
        return {};
    case Kind::SparseTerabyteWhileOpen:
        folder.writeLog(plain);
        return plain;
    }
    return {};
}

// Runs a command as the user nobody, with `home` as its home and its runtime folder: its exit code,
// or -1 when it did not end normally.
int RunAsNobody(const QStringList &command, const QString &home, QByteArray *output = nullptr)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"HOME"_s, home);
    environment.insert(u"XDG_RUNTIME_DIR"_s, home);
    child.setProcessEnvironment(environment);
    child.start(QStandardPaths::findExecutable(u"setpriv"_s),
        QStringList {u"--reuid=65534"_s, u"--regid=65534"_s, u"--clear-groups"_s} + command);
    if (!child.waitForFinished(120'000))
        child.kill();
    if (output)
        *output = child.readAll();
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
}

void TestHostileLogs::logIsShownOrReported()
{
    // Guards against a records log that crashes or stalls a game, one that is shown changed, written
    // back changed or beside its link, and a failure kept silent or one that stops the game.
    QFETCH(Program, program);
    QFETCH(Kind, kind);
    QFETCH(Outcome, outcome);
    QFETCH(QString, reason);

    if (kind == Kind::Unreadable && ::geteuid() == 0) {
        // Root reads any file; the permission bits only count for another user, so the row runs
        // again in a child process as the user nobody, from a copy of this test that nobody can reach.
        if (QStandardPaths::findExecutable(u"setpriv"_s).isEmpty())
            QSKIP("an unreadable log needs a user other than root, and setpriv to become one");
        const ReachableCopy self(QCoreApplication::applicationFilePath());
        if (!self.problem().isEmpty())
            QSKIP(qPrintable(u"an unreadable log needs a user other than root: "_s + self.problem()));
        // A home of the child's own, so that Qt makes no folder for it anywhere else.
        const QTemporaryDir home;
        QVERIFY(home.isValid());
        QCOMPARE(::chown(QFile::encodeName(home.path()).constData(), 65534, 65534), 0);
        if (RunAsNobody({u"test"_s, u"-x"_s, self.path()}, home.path()) != 0)
            QSKIP("an unreadable log needs a user other than root, and the user nobody cannot run this test");
        QByteArray output;
        const int code
            = RunAsNobody({self.path(), u"logIsShownOrReported:"_s + QString::fromUtf8(QTest::currentDataTag())},
                home.path(), &output);
        QVERIFY2(code == 0, output.constData());
        return;
    }

    const TempAppFolder folder(QByteArray(), TempAppFolder::Log::NoFile);
    const QByteArray bytes = makeLog(kind, folder);
    if (kind == Kind::Unreadable)
        QVERIFY(QFile::setPermissions(folder.logPath(), QFile::Permissions()));
    Game game(program);

    // The records window, from its button.
    QElapsedTimer timer;
    timer.start();
    game.click(game.recordsButton());
    const qint64 showMs = timer.elapsed();
    RecordsWindow *window = game.records.existing();
    if (outcome == Outcome::LoadFails) {
        QVERIFY(!window);
        QCOMPARE(Form2Windows().size(), 0);
        QCOMPARE(game.failureMessages().size(), 1);
        QVERIFY2(game.failureMessages().constFirst().contains(reason), qPrintable(game.failureMessages().constFirst()));
    } else {
        QVERIFY(window && window->isVisible());
        QVERIFY(window->Text1()->text() == Cp1251::Decode(bytes));
        QVERIFY(game.failureMessages().isEmpty());
    }
    if (kind == Kind::FolderInItsPlaceWhileOpen) {
        QVERIFY(QFile::remove(folder.logPath()));
        QVERIFY(QDir().mkpath(folder.logPath()));
    }
    if (kind == Kind::SparseTerabyteWhileOpen)
        QVERIFY(::truncate(QFile::encodeName(folder.logPath()).constData(), off_t(1) << 40) == 0);

    // A win.
    game.dialogs.answers = QStringList {Name};
    timer.restart();
    game.win();
    const qint64 winMs = timer.elapsed();
    switch (outcome) {
    case Outcome::LoadFails:
        // Reported again, no name asked, and the game still open for the next move.
        QVERIFY(game.dialogs.prompts.isEmpty());
        QCOMPARE(game.failureMessages().size(), 2);
        QVERIFY(game.failureMessages().constLast().contains(reason));
        QVERIFY(game.button(game.playButton())->isEnabled());
        break;
    case Outcome::SaveFails:
        QCOMPARE(game.dialogs.prompts.size(), 1);
        QCOMPARE(game.failureMessages().size(), 1);
        QVERIFY2(game.failureMessages().constFirst().contains(reason), qPrintable(game.failureMessages().constFirst()));
        QVERIFY(game.records.existing()->Text1()->text().endsWith(game.recordLine()));
        break;
    case Outcome::Recorded: {
        QVERIFY(game.failureMessages().isEmpty());
        QCOMPARE(game.dialogs.prompts.size(), 1);
        QVERIFY(folder.logBytes() == bytes + Cp1251::Encode(game.recordLine()) + "\r\n");
        break;
    }
    }
    if (kind == Kind::LinkToAFile || kind == Kind::LinkToAReadOnlyFile)
        QVERIFY2(QFileInfo(folder.logPath()).isSymLink(), "the save put a file in the place of the link");
    if (kind == Kind::FolderInItsPlace || kind == Kind::FolderInItsPlaceWhileOpen)
        QVERIFY(QFileInfo(folder.logPath()).isDir());
    if (kind == Kind::SparseTerabyte || kind == Kind::SparseTerabyteWhileOpen)
        QCOMPARE(QFileInfo(folder.logPath()).size(), qint64(1) << 40);
    // Beside the log, only the writer's own lock and spare.
    QStringList rek = QDir(folder.path() + u"/rek"_s)
                          .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    rek.removeOne(u"rek.lock"_s);
    rek.removeOne(u"rek.next"_s);
    QCOMPARE(rek, QStringList {u"rek.log"_s});

    // The game goes on: a new game, and one more move that counts (tessmir's counter runs on across
    // games, vorlek's starts again at 0).
    const int counted = game.counter().toInt();
    game.click(game.newGameButton());
    QVERIFY(game.button(game.playButton())->isEnabled());
    if (program == Program::Vorlek)
        QTest::keyClicks(game.text2(), u"1"_s);
    game.click(game.playButton());
    QCOMPARE(game.counter().toInt(), program == Program::Tessmir ? counted + 1 : 1);
    qInfo("records window in %lld ms, win in %lld ms", showMs, winMs);
}

QTEST_MAIN(TestHostileLogs)
#include "tst_hostilelogs.moc"
