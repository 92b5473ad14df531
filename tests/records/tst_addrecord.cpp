// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/announcer.h"
#include "platform/cp1251.h"
#include "platform/systemreason.h"
#include "platform/textview.h"
#include "records/addrecord.h"
#include "records/failuremessage.h"
#include "records/recordline.h"
#include "records/recordswindow.h"
#include "records/recordswindowholder.h"
#include "records/unsavedrecords.h"
#include "tests/support/bytevalues.h"
#include "tests/support/filecontent.h"
#include "tests/support/form2windows.h"
#include "tests/support/growthwin.h"
#include "tests/support/standinprogram.h"
#include "tests/support/standinrecords.h"
#include "tests/support/tempappfolder.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace
{
const QString Prompt = u"Введите ваше имя:"_s;

QByteArray Bytes(const QString &text)
{
    return Cp1251::Encode(text);
}
} // namespace

namespace
{
// The records box of the program's shown records window, with the keyboard and the caret at its end,
// as the player starts to edit it; nullptr when it did not come up.
TextView *ShownBoxAtItsEnd(StandInProgram &program)
{
    if (!program.holder.show() || !QTest::qWaitForWindowExposed(program.holder.existing()))
        return nullptr;
    TextView *box = program.holder.existing()->Text1();
    box->setFocus();
    box->setCaretPosition(box->byteCount());
    return box;
}

// A game's window with its Command1 and another button, which has the keyboard once the window is
// active (`shown()`).
struct FocusedGame {
    QWidget window;
    QPushButton *command1 = new QPushButton(u">"_s, &window);
    QPushButton *other = new QPushButton(u"Новая игра"_s, &window);

    FocusedGame()
    {
        window.resize(200, 100);
        other->move(0, 50);
    }

    bool shown()
    {
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        other->setFocus();
        return true;
    }
};
} // namespace

class TestAddRecord : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void firstWinReadsBeforeAskingAndShowsAfter();
    void openWindowIsNotReadAgain();
    void growth_data();
    void growth();
    void exactBytesGoBackWithTheRecord_data();
    void exactBytesGoBackWithTheRecord();
    void emptyName_data();
    void emptyName();
    void editsGoWithTheNextRecord();
    void editsAreDroppedWhenClosedFirst();
    void appendsWithoutSettingTheWholeText();
    void failedLoadEndsBeforeThePrompt_data();
    void failedLoadEndsBeforeThePrompt();
    void failedSaveLeavesTheRecordShown_data();
    void failedSaveLeavesTheRecordShown();
    void unsavedRecordGoesInWithTheOtherProgramsWin();
    void editBeforeAKeptRecordSavesItOnce();
    void deletedFileIsCreatedAnew();
    void twoProgramsKeepEveryRecord_data();
    void twoProgramsKeepEveryRecord();
    void editedBoxTakesInTheOtherProgramsRecords();
    void undoStartsAtTheLastRecord();
    void busyLogKeepsTheRecordForTheNextWin();
    void newRecordIsInView_data();
    void newRecordIsInView();
    void recordIsSpokenAndTheGameKeepsTheKeyboard();
    void askedForAfterAWinItTakesTheKeys();
    void recordIsSaidOnceTheSaveEnds_data();
    void recordIsSaidOnceTheSaveEnds();
    void editedBoxKeepsADeepChange();
    void sameLineEditedTwiceKeepsTheLogsVersion();
};

void TestAddRecord::cleanup()
{
    const QList<RecordsWindow *> left = Form2Windows();
    for (RecordsWindow *window : left)
        QVERIFY(CloseByPlayer(window));
}

void TestAddRecord::firstWinReadsBeforeAskingAndShowsAfter()
{
    // Guards against steps out of order: the file read after the prompt, or the window shown before it.
    const QByteArray old = Bytes(u"\r\n Имя: old Попыток: 1 Квадрат: 2\r\n"_s);
    const TempAppFolder folder(old);
    StandInProgram program;
    program.dialogs.answers = QStringList {u"Игрок"_s};

    bool existedHidden = false;
    QString textDuringPrompt;
    bool enabledDuringPrompt = false;
    program.dialogs.onPrompt = [&](const QString &) {
        RecordsWindow *window = program.holder.existing();
        existedHidden = window && !window->isVisible();
        textDuringPrompt = window ? window->Text1()->text() : QString();
        enabledDuringPrompt = program.command1.isEnabled();
        folder.writeLog("written while the name was asked");
    };

    QVERIFY(program.win(u"7"_s, 12));

    QCOMPARE(program.dialogs.prompts, QStringList {Prompt});
    // The file changed while the name was asked: the record goes at the end of the file as it is now,
    // and nothing needs to be kept or told.
    QCOMPARE(folder.copies(), QStringList());
    QCOMPARE(program.dialogs.messages, QStringList());
    QVERIFY(existedHidden);
    QCOMPARE(textDuringPrompt, Cp1251::Decode(old));
    QVERIFY(enabledDuringPrompt);

    RecordsWindow *window = program.holder.existing();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    const QString line = RecordLine(u"Игрок"_s, u"7"_s, SquareLabel, 12);
    QCOMPARE(window->Text1()->text(), u"written while the name was asked"_s + line);
    QVERIFY(!program.command1.isEnabled());
    QCOMPARE(folder.logBytes(), "written while the name was asked" + Bytes(line) + "\r\n");
    QCOMPARE(Form2Windows().size(), 1);
}

void TestAddRecord::openWindowIsNotReadAgain()
{
    // Guards against a win that makes a second window, or writes the window's old view over what another
    // program wrote meanwhile: the record goes at the end of the file as it is, which the window then shows.
    const TempAppFolder folder(QByteArray("\r\n"));
    StandInProgram program(ReadOnlyRecords);
    QVERIFY(program.holder.show());
    RecordsWindow *window = program.holder.existing();
    folder.writeLog("changed by the other program");

    QVERIFY(program.win(u"0"_s, 10000, NumberLabel));
    QCOMPARE(program.holder.existing(), window);
    QCOMPARE(Form2Windows().size(), 1);
    const QString line = RecordLine(QString(), u"0"_s, NumberLabel, 10000);
    QCOMPARE(folder.logBytes(), "changed by the other program" + Bytes(line) + "\r\n");
    QCOMPARE(window->Text1()->text(), u"changed by the other program"_s + line);
    QCOMPARE(folder.copies(), QStringList());
}

void TestAddRecord::growth_data()
{
    AddGrowthRows();
}

void TestAddRecord::growth()
{
    // Guards against records that run together, or an empty line too many or too few between them.
    QFETCH(QString, script);
    QFETCH(QByteArray, expected);

    const TempAppFolder folder;
    StandInProgram program;
    // The player closes the records window, and the next win makes it anew from the log.
    const auto closeWindow = [&program] {
        if (RecordsWindow *window = program.holder.existing())
            QVERIFY(CloseByPlayer(window));
        QVERIFY(!program.holder.existing());
    };
    PlayGrowthScript(script, closeWindow, [&program](const GrowthWin &win) {
        program.dialogs.answers = QStringList {win.name};
        QVERIFY(program.win(win.attempts, win.square));
    });
    QCOMPARE(folder.logBytes(), expected);
}

void TestAddRecord::exactBytesGoBackWithTheRecord_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("no final CR LF") << Bytes(u"\r\n Имя: a Попыток: 1 Квадрат: 2"_s);
    QTest::newRow("lone CR") << QByteArray("a\rb\r");
    QTest::newRow("lone LF") << QByteArray("\na\nb\n");
    QTest::newRow("CR before CR LF") << QByteArray("a\r\r\n");
    QTest::newRow("A0") << QByteArray("\xA0\xA0 x \xA0");
    QTest::newRow("all 256 byte values") << AllByteValues();
    // Long enough to reach the file in many pieces, with a line end of every kind on their borders.
    QTest::newRow("every byte value and CR LF, 300 KB") << QByteArray(AllByteValues() + "\r\n\r").repeated(1170);
}

void TestAddRecord::exactBytesGoBackWithTheRecord()
{
    // Guards against a save through the text box that changes any byte of the old log, also where the
    // text goes to the file piece by piece.
    QFETCH(QByteArray, bytes);

    const TempAppFolder folder(bytes);
    StandInProgram program;
    program.dialogs.answers = QStringList {u"Игрок"_s};
    QVERIFY(program.win(u"7"_s, 12));
    QCOMPARE(folder.logBytes(), bytes + Bytes(RecordLine(u"Игрок"_s, u"7"_s, SquareLabel, 12)) + "\r\n");
}

void TestAddRecord::emptyName_data()
{
    QTest::addColumn<QStringList>("answers");

    QTest::newRow("cancelled prompt") << QStringList();
    QTest::newRow("empty name") << QStringList {QString()};
}

void TestAddRecord::emptyName()
{
    // Guards against an entry that stops, or asks again, when no name is given.
    QFETCH(QStringList, answers);

    const TempAppFolder folder;
    StandInProgram program;
    program.dialogs.answers = answers;
    QVERIFY(program.win(u"3"_s, 5));

    QCOMPARE(program.dialogs.prompts.size(), 1);
    QVERIFY(program.holder.existing()->isVisible());
    QVERIFY(!program.command1.isEnabled());
    QCOMPARE(folder.logBytes(), "\r\n" + Bytes(u" Имя:  Попыток: 3 Квадрат: 5"_s) + "\r\n");
}

void TestAddRecord::editsGoWithTheNextRecord()
{
    // Guards against tessmir's edits of the records box lost at the next win, or a typed break not CR LF.
    const TempAppFolder folder(Bytes(u"\r\n Имя: a"_s));
    StandInProgram program(EditableRecords);
    TextView *box = ShownBoxAtItsEnd(program);
    QVERIFY(box);
    QTest::keyClicks(box, u"bc"_s);
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, u"d"_s);
    QCOMPARE(folder.logBytes(), Bytes(u"\r\n Имя: a"_s));

    program.dialogs.answers = QStringList {u"e"_s};
    QVERIFY(program.win(u"2"_s, 4));
    QCOMPARE(
        folder.logBytes(), Bytes(u"\r\n Имя: abc\r\nd"_s + RecordLine(u"e"_s, u"2"_s, SquareLabel, 4) + u"\r\n"_s));
}

void TestAddRecord::editsAreDroppedWhenClosedFirst()
{
    // Guards against edits saved at closing, or kept for the next window.
    const QByteArray old = Bytes(u"\r\n Имя: a"_s);
    const TempAppFolder folder(old);
    StandInProgram program(EditableRecords);
    QVERIFY(program.holder.show());
    TextView *box = program.holder.existing()->Text1();
    box->setCaretPosition(box->byteCount());
    QTest::keyClicks(box, u"bc"_s);
    QVERIFY(CloseByPlayer(program.holder.existing()));
    QCOMPARE(folder.logBytes(), old);
    QVERIFY(program.dialogs.events.isEmpty());

    program.dialogs.answers = QStringList {u"e"_s};
    QVERIFY(program.win(u"2"_s, 4));
    QCOMPARE(folder.logBytes(), old + Bytes(RecordLine(u"e"_s, u"2"_s, SquareLabel, 4)) + "\r\n");
}

void TestAddRecord::appendsWithoutSettingTheWholeText()
{
    // Guards against a record entered by setting the box's whole text again, which is slow for a large log.
    const TempAppFolder folder(QByteArray(2000, 'x') + "\r\n");
    StandInProgram program;
    RecordsWindow *window = program.holder.obtain();
    QVERIFY(window);
    // The bytes as loaded stay the box's own, where a text set whole would replace them.
    const char *const loaded = window->Text1()->bytesAsSet().data();
    const QByteArray before = window->Text1()->bytes();

    QVERIFY(program.win(u"1"_s, 1));
    QCOMPARE(window->Text1()->bytesAsSet().data(), loaded);
    QVERIFY(window->Text1()->bytes().startsWith(before));
    QVERIFY(window->Text1()->byteCount() > before.size());
}

void TestAddRecord::failedLoadEndsBeforeThePrompt_data()
{
    QTest::addColumn<TempAppFolder::Log>("log");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("missing file") << TempAppFolder::Log::NoFile << true;
    QTest::newRow("missing rek folder") << TempAppFolder::Log::NoFolder << true;
    QTest::newRow("missing file, Command1 disabled before") << TempAppFolder::Log::NoFile << false;
}

void TestAddRecord::failedLoadEndsBeforeThePrompt()
{
    // Guards against a name asked, a record made, Command1 touched or a log created when the log cannot be read.
    QFETCH(TempAppFolder::Log, log);
    QFETCH(bool, enabled);

    const TempAppFolder folder(QByteArray(), log);
    StandInProgram program;
    program.command1.setEnabled(enabled);

    QVERIFY(!program.win(u"7"_s, 12));

    QVERIFY(program.dialogs.prompts.isEmpty());
    QCOMPARE(program.dialogs.messages.size(), 1);
    const QString message = program.dialogs.messages.first();
    // What is missing is named: the folder, or the file in it.
    const QString named = log == TempAppFolder::Log::NoFolder ? folder.path() + u"/rek"_s : folder.logPath();
    QVERIFY2(message.contains(QDir::toNativeSeparators(named) + u"\n"_s), qPrintable(message));
    QVERIFY2(message.contains(SystemReason(ENOENT)), qPrintable(message));
    QVERIFY(!program.holder.existing());
    QCOMPARE(Form2Windows().size(), 0);
    QCOMPARE(program.command1.isEnabled(), enabled);
    QVERIFY(!folder.logExists());
    QCOMPARE(QDir(folder.path()).exists(u"rek"_s), log != TempAppFolder::Log::NoFolder);
}

void TestAddRecord::failedSaveLeavesTheRecordShown_data()
{
    QTest::addColumn<bool>("removeFolder");

    QTest::newRow("named pipe for the log") << false;
    QTest::newRow("rek folder removed while open") << true;
}

void TestAddRecord::failedSaveLeavesTheRecordShown()
{
    // Guards against a failed save kept silent, reported as success, undoing steps 3 to 5, or a message
    // that does not say where the record waits.
    QFETCH(bool, removeFolder);

    const QByteArray old = Bytes(u"\r\n Имя: old"_s);
    const TempAppFolder folder(old);
    StandInProgram program;
    QVERIFY(program.holder.obtain());
    if (removeFolder) {
        QVERIFY(QDir(folder.path() + u"/rek"_s).removeRecursively());
    } else {
        QVERIFY(QFile::remove(folder.logPath()));
        QCOMPARE(::mkfifo(QFile::encodeName(folder.logPath()).constData(), 0666), 0);
    }
    program.dialogs.answers = QStringList {u"Игрок"_s};

    QVERIFY(!program.win(u"7"_s, 12));

    const QString line = RecordLine(u"Игрок"_s, u"7"_s, SquareLabel, 12);
    RecordsWindow *window = program.holder.existing();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(window->Text1()->text().endsWith(line));
    QVERIFY(!program.command1.isEnabled());
    QCOMPARE(program.dialogs.events.size(), 2);
    QVERIFY(program.dialogs.events.at(0).startsWith(u"prompt:"_s));
    QVERIFY(program.dialogs.events.at(1).startsWith(u"message:"_s));
    const QString message = program.dialogs.messages.first();
    QVERIFY2(message.contains(QDir::toNativeSeparators(folder.logPath()) + u"\n"_s), qPrintable(message));
    QVERIFY2(message.contains(QDir::toNativeSeparators(UnsavedRecords::Path())), qPrintable(message));
    QCOMPARE(TempAppFolder::unsavedBytes(), Bytes(line));
    if (removeFolder)
        QVERIFY(!QDir(folder.path()).exists(u"rek"_s));
    else
        QVERIFY(message.contains(NotPlainFileReason()));
}

void TestAddRecord::unsavedRecordGoesInWithTheOtherProgramsWin()
{
    // Guards against a record that stays only in the box of a game whose save failed, and is lost when
    // the player closes it: the other game's next win adds it, before its own, and both players are told.
    const TempAppFolder folder(Bytes(u"\r\n Имя: a\r\n"_s));
    StandInProgram tessmir(EditableRecords);
    StandInProgram vorlek(ReadOnlyRecords);
    QVERIFY(tessmir.holder.obtain());
    QVERIFY(vorlek.holder.obtain());
    const QString writer = folder.path() + u"/rek-writer"_s;
    QVERIFY(QFile::rename(writer, writer + u".aside"_s));
    tessmir.dialogs.answers = QStringList {u"t"_s};
    QVERIFY(!tessmir.win(u"1"_s, 2));
    QVERIFY(tessmir.dialogs.messages.first().contains(u"при следующей записи"_s));
    QVERIFY(CloseByPlayer(tessmir.holder.existing()));
    QVERIFY(QFile::rename(writer + u".aside"_s, writer));

    vorlek.dialogs.answers = QStringList {u"v"_s};
    QVERIFY(vorlek.win(u"3"_s, 40, NumberLabel));
    const QString tRecord = RecordLine(u"t"_s, u"1"_s, SquareLabel, 2);
    const QString vRecord = RecordLine(u"v"_s, u"3"_s, NumberLabel, 40);
    const QString expected = u"\r\n Имя: a\r\n"_s + tRecord + vRecord;
    QCOMPARE(Cp1251::Decode(folder.logBytes()), expected + u"\r\n"_s);
    QCOMPARE(vorlek.holder.existing()->Text1()->text(), expected);
    QCOMPARE(vorlek.dialogs.messages.size(), 1);
    QVERIFY(vorlek.dialogs.messages.first().contains(u"добавлены"_s));
    QVERIFY(!QFile::exists(UnsavedRecords::Path()));
}

void TestAddRecord::editBeforeAKeptRecordSavesItOnce()
{
    // Guards against a window that loses track of where its log and its waiting record stand once the
    // player types before them: the next save would write the waiting record twice, or a part of it.
    const TempAppFolder folder(Bytes(u"\r\n Имя: a\r\n"_s));
    StandInProgram tessmir(EditableRecords);
    QVERIFY(tessmir.holder.obtain());
    const QString writer = folder.path() + u"/rek-writer"_s;
    QVERIFY(QFile::rename(writer, writer + u".aside"_s));
    tessmir.dialogs.answers = QStringList {u"t"_s};
    QVERIFY(!tessmir.win(u"1"_s, 2));
    QVERIFY(QFile::rename(writer + u".aside"_s, writer));

    // The player clicks in the box (until then its keys go on to the game) and types at its start.
    TextView *box = tessmir.holder.existing()->Text1();
    QTest::mouseClick(box->viewport(), Qt::LeftButton);
    box->setCaretPosition(0);
    QTest::keyClicks(box, u"Edit"_s);
    tessmir.dialogs.answers = QStringList {u"u"_s};
    QVERIFY(tessmir.win(u"3"_s, 4));
    const QString expected = u"Edit\r\n Имя: a\r\n"_s + RecordLine(u"t"_s, u"1"_s, SquareLabel, 2)
        + RecordLine(u"u"_s, u"3"_s, SquareLabel, 4);
    QCOMPARE(Cp1251::Decode(folder.logBytes()), expected + u"\r\n"_s);
    QCOMPARE(box->text(), expected);
}

void TestAddRecord::deletedFileIsCreatedAnew()
{
    // Guards against a save that needs the old file, or that leaves only the new record in a log that was
    // deleted or emptied while the window was open: the window's text and its record are the new log.
    for (const bool emptied : {false, true}) {
        const TempAppFolder folder(Bytes(u"\r\n Имя: a"_s));
        StandInProgram program;
        QVERIFY(program.holder.show());
        if (emptied)
            folder.writeLog(QByteArray());
        else
            QVERIFY(QFile::remove(folder.logPath()));

        QVERIFY(program.win(u"1"_s, 2));
        const QString text = u"\r\n Имя: a"_s + RecordLine(QString(), u"1"_s, SquareLabel, 2);
        QCOMPARE(folder.logBytes(), Bytes(text + u"\r\n"_s));
        QCOMPARE(program.holder.existing()->Text1()->text(), text);
        QVERIFY(CloseByPlayer(program.holder.existing()));
    }
}

void TestAddRecord::twoProgramsKeepEveryRecord_data()
{
    QTest::addColumn<bool>("secondIsVorlek");
    QTest::newRow("tessmir and vorlek") << true;
    QTest::newRow("two tessmirs") << false;
}

void TestAddRecord::twoProgramsKeepEveryRecord()
{
    // Guards against a save that writes its own window's text over the records that the other program
    // saved since this window was loaded, puts them out of the order they were won, or leaves a window
    // that does not show the file it saved.
    QFETCH(bool, secondIsVorlek);
    const QByteArray old = Bytes(u"\r\n Имя: old Попыток: 1 Квадрат: 2\r\n"_s);
    const TempAppFolder folder(old);
    StandInProgram first(EditableRecords);
    StandInProgram second(secondIsVorlek ? ReadOnlyRecords : EditableRecords);
    const QString secondLabel = secondIsVorlek ? NumberLabel : SquareLabel;
    QVERIFY(first.holder.show());
    QVERIFY(second.holder.show());

    QStringList lines;
    for (int round = 1; round <= 3; ++round) {
        first.dialogs.answers = QStringList {u"first%1"_s.arg(round)};
        QVERIFY(first.win(QString::number(round), round));
        lines.append(RecordLine(u"first%1"_s.arg(round), QString::number(round), SquareLabel, std::int16_t(round)));
        QCOMPARE(first.holder.existing()->Text1()->text() + u"\r\n"_s, Cp1251::Decode(folder.logBytes()));

        second.dialogs.answers = QStringList {u"second%1"_s.arg(round)};
        QVERIFY(second.win(QString::number(round), 100 + round, secondLabel));
        lines.append(
            RecordLine(u"second%1"_s.arg(round), QString::number(round), secondLabel, std::int16_t(100 + round)));
        QCOMPARE(second.holder.existing()->Text1()->text() + u"\r\n"_s, Cp1251::Decode(folder.logBytes()));
    }
    QVERIFY(first.dialogs.messages.isEmpty());
    QVERIFY(second.dialogs.messages.isEmpty());
    QVERIFY(folder.copies().isEmpty());

    // The old log whole, then all six records in the order they were won, each once. Each window's first
    // record follows an empty line, as after any load; the rest follow each other line by line.
    const QString log = Cp1251::Decode(folder.logBytes());
    QVERIFY(log.startsWith(Cp1251::Decode(old)));
    qsizetype at = old.size();
    for (const QString &line : lines) {
        const QStringView record = QStringView(line).mid(2);
        const qsizetype found = log.indexOf(record, at);
        QVERIFY2(found >= at, qPrintable(u"missing or out of order: "_s + record.toString()));
        QCOMPARE(log.count(record), 1);
        at = found + line.size() - 2;
    }
    QCOMPARE(log,
        Cp1251::Decode(old) + lines[0] + u"\r\n"_s + lines[1] + lines[2] + lines[3] + lines[4] + lines[5] + u"\r\n"_s);
}

void TestAddRecord::editedBoxTakesInTheOtherProgramsRecords()
{
    // Guards against a tessmir whose player edited the box saving its text over the record that vorlek
    // saved meanwhile, or putting that record after its own.
    const TempAppFolder folder(Bytes(u"\r\n Имя: a\r\n"_s));
    StandInProgram tessmir(EditableRecords);
    StandInProgram vorlek(ReadOnlyRecords);
    QVERIFY(tessmir.holder.show());
    QVERIFY(vorlek.holder.show());
    TextView *box = tessmir.holder.existing()->Text1();
    QVERIFY(QTest::qWaitForWindowExposed(tessmir.holder.existing()));
    box->setFocus();
    box->setCaretPosition(0);
    QTest::keyClicks(box, u"edit"_s);

    vorlek.dialogs.answers = QStringList {u"v"_s};
    QVERIFY(vorlek.win(u"5"_s, 500, NumberLabel));
    tessmir.dialogs.answers = QStringList {u"t"_s};
    QVERIFY(tessmir.win(u"6"_s, 6));

    // Both records are each window's first since its load, so each follows an empty line.
    const QString expected = u"edit\r\n Имя: a\r\n"_s + RecordLine(u"v"_s, u"5"_s, NumberLabel, 500) + u"\r\n"_s
        + RecordLine(u"t"_s, u"6"_s, SquareLabel, 6);
    QCOMPARE(Cp1251::Decode(folder.logBytes()), expected + u"\r\n"_s);
    QCOMPARE(box->text(), expected);
    QVERIFY(tessmir.dialogs.messages.isEmpty());
}

void TestAddRecord::undoStartsAtTheLastRecord()
{
    // Guards against Ctrl+Z in tessmir's records box taking back the loaded text or the record just saved,
    // which the next save would then write as the player's edit.
    const TempAppFolder folder(Bytes(u"\r\n Имя: a"_s));
    StandInProgram program(EditableRecords);
    QVERIFY(program.holder.show());
    RecordsWindow *window = program.holder.existing();
    TextView *box = window->Text1();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(box->text(), u"\r\n Имя: a"_s);

    program.dialogs.answers = QStringList {u"b"_s};
    QVERIFY(program.win(u"1"_s, 2));
    const QString saved = u"\r\n Имя: a"_s + RecordLine(u"b"_s, u"1"_s, SquareLabel, 2);
    QCOMPARE(box->text(), saved);
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(box->text(), saved);

    // The player's own edit since then can still be undone.
    box->setCaretPosition(box->byteCount());
    QTest::keyClicks(box, u"xy"_s);
    QCOMPARE(box->text(), saved + u"xy"_s);
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(box->text(), saved);
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(box->text(), saved);
}

void TestAddRecord::busyLogKeepsTheRecordForTheNextWin()
{
    // Guards against a save that waits for ever while another program holds the log's lock, lets the
    // player close the records window with its record meanwhile, reports nothing, or loses the record at
    // the next win.
    const TempAppFolder folder(Bytes(u"\r\n Имя: a\r\n"_s));
    StandInProgram program(ReadOnlyRecords);
    QVERIFY(program.holder.show());
    RecordsWindow *window = program.holder.existing();
    const QString first = RecordLine(u"b"_s, u"1"_s, NumberLabel, 10);
    {
        const int lock = ::open(
            QFile::encodeName(folder.path() + u"/rek/rek.lock"_s).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0660);
        QVERIFY(lock >= 0);
        QCOMPARE(::flock(lock, LOCK_EX), 0);
        const auto release = qScopeGuard([lock] { ::close(lock); });
        bool closedWhileWaiting = true;
        // The first event that the save lets through while it waits for the lock.
        QTimer::singleShot(0, window, [&] { closedWhileWaiting = window->close(); });
        program.dialogs.answers = QStringList {u"b"_s};
        QVERIFY(!program.win(u"1"_s, 10, NumberLabel));
        QVERIFY(!closedWhileWaiting);
        QCOMPARE(program.dialogs.messages.size(), 1);
        QVERIFY2(program.dialogs.messages.first().contains(u"занят"_s), qPrintable(program.dialogs.messages.first()));
        QCOMPARE(folder.logBytes(), Bytes(u"\r\n Имя: a\r\n"_s));
    }
    QCOMPARE(program.holder.existing(), window);
    program.dialogs.answers = QStringList {u"c"_s};
    QVERIFY(program.win(u"2"_s, 20, NumberLabel));
    const QString second = RecordLine(u"c"_s, u"2"_s, NumberLabel, 20);
    QCOMPARE(folder.logBytes(), Bytes(u"\r\n Имя: a\r\n"_s + first + second + u"\r\n"_s));
    QCOMPARE(program.holder.existing()->Text1()->text(), u"\r\n Имя: a\r\n"_s + first + second);
    QCOMPARE(program.dialogs.messages.size(), 2);
}

void TestAddRecord::newRecordIsInView_data()
{
    QTest::addColumn<bool>("openBefore");
    QTest::addColumn<bool>("othersWrote"); // another game appended to the log while the prompt was open
    QTest::newRow("records window made for the win") << false << false;
    QTest::newRow("records window open at the top") << true << false;
    QTest::newRow("others' records put in before the new one") << true << true;
}

void TestAddRecord::newRecordIsInView()
{
    // Guards against a win that leaves a long log's records box at its top, so that the player never sees
    // the record just made, against a load that scrolls, and against a caret left at the top, so that
    // the keyboard and a screen reader are far from the record the eye sees.
    QFETCH(bool, openBefore);
    QFETCH(bool, othersWrote);
    QByteArray old;
    for (int n = 0; n < 300; ++n)
        old += Bytes(RecordLine(u"p%1"_s.arg(n), u"1"_s, SquareLabel, 1));
    const TempAppFolder folder(old + "\r\n");
    StandInProgram program;
    if (openBefore) {
        QVERIFY(program.holder.show());
        QVERIFY(QTest::qWaitForWindowExposed(program.holder.existing()));
        QCOMPARE(program.holder.existing()->Text1()->verticalScrollBar()->value(), 0);
        QCOMPARE(program.holder.existing()->Text1()->caretPosition(), 0);
    }
    program.dialogs.answers = QStringList {u"последний"_s};
    if (othersWrote) {
        program.dialogs.onPrompt = [&folder](const QString &) {
            QFile log(folder.logPath());
            QVERIFY(log.open(QIODevice::Append));
            log.write(Bytes(RecordLine(u"чужой"_s, u"2"_s, SquareLabel, 2) + u"\r\n"_s));
        };
    }
    QVERIFY(program.win(u"9"_s, 9));

    RecordsWindow *window = program.holder.existing();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    TextView *box = window->Text1();
    const qsizetype last = box->lineStart(box->byteCount());
    QVERIFY(box->text(last, box->byteCount()).contains(u"последний"_s));
    // Others' record, when there is one, stands before the empty line that the new record follows.
    const qsizetype beforeEmpty = box->lineStart(box->lineStart(last - 2) - 2);
    QCOMPARE(box->text(beforeEmpty, box->lineEnd(beforeEmpty)).contains(u"чужой"_s), othersWrote);
    QTRY_VERIFY(box->viewport()->rect().contains(box->characterRect(last)));
    QCOMPARE(box->caretPosition(), last);
    QVERIFY(!box->hasSelection());
    QVERIFY(box->viewport()->rect().contains(box->caretRect()));
}

void TestAddRecord::recordIsSpokenAndTheGameKeepsTheKeyboard()
{
    // Guards against a win that a screen reader passes over in silence, and a records window that takes
    // the keyboard, so that the keys meant for the game go into the shared log at the next win.
    const TempAppFolder folder(QByteArray("\r\n"));
    StandInProgram program;
    program.dialogs.answers = QStringList {u"Игрок"_s};
    FocusedGame focused;
    QWidget &game = focused.window;
    QPushButton *command1 = focused.command1;
    QPushButton *other = focused.other;
    auto *announcer = new Announcer(&game);
    QVERIFY(focused.shown());

    QCOMPARE(AddRecord(program.holder, program.dialogs, *command1, u"7"_s, SquareLabel, 12), RecordEntry::Saved);
    RecordsWindow *window = program.holder.existing();
    QVERIFY(window && window->isVisible());
    QCOMPARE(QAccessible::queryAccessibleInterface(announcer)->text(QAccessible::Name),
        u"Рекорд записан. Имя: Игрок Попыток: 7 Квадрат: 12"_s);
    // X11's platform reads this. The offscreen platform, as Wayland's compositors, activates the window
    // all the same: a key that reaches it goes on to the game until the player clicks in it.
    QVERIFY(window->windowHandle()->property("_q_showWithoutActivating").toBool());
    QSignalSpy clicked(other, &QPushButton::clicked);
    QTest::keyClick(window->Text1(), Qt::Key_Space);
    QTest::keyClicks(window->Text1(), u"x"_s);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(window->Text1()->text(), u"\r\n"_s + RecordLine(u"Игрок"_s, u"7"_s, SquareLabel, 12));
    QTest::mouseClick(window->Text1()->viewport(), Qt::LeftButton);
    QTest::keyClicks(window->Text1(), u"x"_s);
    QVERIFY(window->Text1()->text().contains(u'x'));

    // Shown on the player's asking, the window is named to the screen reader.
    QVERIFY(CloseByPlayer(window));
    QVERIFY(program.holder.show(&game));
    QCOMPARE(
        QAccessible::queryAccessibleInterface(announcer)->text(QAccessible::Name), RecordsShownAnnouncement.toString());
}

void TestAddRecord::askedForAfterAWinItTakesTheKeys()
{
    // Guards against a records window that the player asks for after a win, with "Рекорды", but whose
    // keys still go on to the game, where the window system activated it at the win all the same.
    const TempAppFolder folder(QByteArray("\r\n"));
    StandInProgram program;
    program.dialogs.answers = QStringList {u"Игрок"_s};
    FocusedGame focused;
    QWidget &game = focused.window;
    QPushButton *command1 = focused.command1;
    QPushButton *other = focused.other;
    QVERIFY(focused.shown());
    QCOMPARE(AddRecord(program.holder, program.dialogs, *command1, u"7"_s, SquareLabel, 12), RecordEntry::Saved);
    RecordsWindow *window = program.holder.existing();
    QVERIFY(window);

    QVERIFY(program.holder.show(&game));
    QCOMPARE(program.holder.existing(), window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    QSignalSpy clicked(other, &QPushButton::clicked);
    window->Text1()->setFocus();
    QTest::keyClicks(window->Text1(), u"x"_s);
    QTest::keyClick(window->Text1(), Qt::Key_Space);
    QCOMPARE(clicked.count(), 0);
    QVERIFY(window->Text1()->text().contains(u"x "_s));
}

void TestAddRecord::recordIsSaidOnceTheSaveEnds_data()
{
    QTest::addColumn<bool>("released"); // the other program lets the log go while the save waits

    QTest::newRow("saved once the other program lets the log go") << true;
    QTest::newRow("not saved: the other program keeps the log") << false;
}

void TestAddRecord::recordIsSaidOnceTheSaveEnds()
{
    // Guards against a record said as recorded before the save, or after a save that failed, where the
    // box says it was not; and against a refusal said without its reason.
    QFETCH(bool, released);

    const TempAppFolder folder(QByteArray("\r\n"));
    StandInProgram program;
    program.dialogs.answers = QStringList {u"Игрок"_s};
    QWidget game;
    auto *command1 = new QPushButton(u">"_s, &game);
    auto *announcer = new Announcer(&game);
    const auto said = [announcer] {
        return QAccessible::queryAccessibleInterface(announcer)->text(QAccessible::Name);
    };
    const QString found = u"Квадрат найден!"_s;
    announcer->announce(found);
    QVERIFY(program.holder.obtain());

    // Another program's save holds the writer's lock.
    const QByteArray lockPath = QFile::encodeName(QFileInfo(folder.logPath()).path() + u"/rek.lock"_s);
    int other = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0660);
    QVERIFY(other >= 0);
    QCOMPARE(::flock(other, LOCK_EX), 0);
    QString heardWhileWaiting;
    // The first event that the save lets through while it waits for the writer.
    QTimer::singleShot(0, &game, [&] {
        heardWhileWaiting = said();
        if (released) {
            ::close(other);
            other = -1;
        }
    });
    QString heardAtBox;
    program.dialogs.onMessage = [&](const QString &) {
        heardAtBox = said();
    };

    const RecordEntry entry = AddRecord(program.holder, program.dialogs, *command1, u"7"_s, SquareLabel, 12);
    QCOMPARE(heardWhileWaiting, found);
    const QString record = u"Имя: Игрок Попыток: 7 Квадрат: 12"_s;
    if (released) {
        QCOMPARE(entry, RecordEntry::Saved);
        QVERIFY(program.dialogs.messages.isEmpty());
        QCOMPARE(said(), u"Рекорд записан. "_s + record);
    } else {
        QCOMPARE(entry, RecordEntry::NotSaved);
        QCOMPARE(program.dialogs.messages.size(), 1);
        QCOMPARE(heardAtBox, found);
        QVERIFY2(said().startsWith(u"Рекорд не записан в файл рекордов: "_s) && said().endsWith(u". "_s + record)
                && said().contains(u"Файл рекордов занят другой игрой"_s),
            qPrintable(said()));
    }
    if (other >= 0)
        ::close(other);
}

void TestAddRecord::editedBoxKeepsADeepChange()
{
    // Guards against an edited box written over a change that keeps the log's size, far from its end.
    QByteArray old;
    for (int n = 0; n < 200; ++n)
        old += Bytes(RecordLine(u"Игрок %1"_s.arg(n), u"1"_s, SquareLabel, 1));
    const TempAppFolder folder(old);
    StandInProgram program(EditableRecords);
    TextView *box = ShownBoxAtItsEnd(program);
    QVERIFY(box);
    QTest::keyClicks(box, u"!"_s);

    QByteArray changed = old;
    changed[8] = 'X';
    {
        QFile log(folder.logPath());
        QVERIFY(log.open(QIODevice::ReadWrite) && log.seek(8) && log.putChar('X'));
    }
    program.dialogs.answers = QStringList {u"e"_s};
    QVERIFY(program.win(u"2"_s, 4));
    QCOMPARE(folder.logBytes(), changed + "!" + Bytes(RecordLine(u"e"_s, u"2"_s, SquareLabel, 4)) + "\r\n");
    QCOMPARE(program.dialogs.messages, QStringList());
}

void TestAddRecord::sameLineEditedTwiceKeepsTheLogsVersion()
{
    // Guards against an edited box written over another player's change of the same line with nothing
    // kept and nothing told: the player's version goes in, the log's is in a copy that the message names.
    const TempAppFolder folder(Bytes(u"\r\n Имя: a\r\n Имя: b\r\n"_s));
    StandInProgram first(EditableRecords);
    StandInProgram second(EditableRecords);
    for (StandInProgram *program : {&first, &second}) {
        TextView *box = ShownBoxAtItsEnd(*program);
        QVERIFY(box);
        box->setCaretPosition(0);
        QTest::keyClicks(box, program == &first ? u"1"_s : u"2"_s);
    }
    first.dialogs.answers = QStringList {u"x"_s};
    QVERIFY(first.win(u"1"_s, 1));
    const QByteArray logsVersion = folder.logBytes();
    second.dialogs.answers = QStringList {u"y"_s};
    QVERIFY(second.win(u"2"_s, 2));

    QVERIFY(folder.logBytes().startsWith("2\r\n"));
    QVERIFY(folder.logBytes().contains(Bytes(RecordLine(u"x"_s, u"1"_s, SquareLabel, 1))));
    QCOMPARE(second.dialogs.messages.size(), 1);
    const QStringList copies = folder.copies();
    QVERIFY(!copies.isEmpty());
    QVERIFY2(second.dialogs.messages.first().contains(QDir::toNativeSeparators(copies.last())),
        qPrintable(second.dialogs.messages.first()));
    QCOMPARE(ContentOf(copies.last()), logsVersion);
}

QTEST_MAIN(TestAddRecord)
#include "tst_addrecord.moc"
