#include "grid/gridwindow.h"
#include "number/numberwindow.h"
#include "platform/cp1251.h"
#include "platform/exacttextbox.h"
#include "platform/lockedfile.h"
#include "platform/systemreason.h"
#include "records/addrecord.h"
#include "records/failuremessage.h"
#include "records/recordline.h"
#include "records/recordswindow.h"
#include "records/recordswindowholder.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/tempappfolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include <cerrno>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace
{
const QString Prompt = u"Введите ваше имя:"_s;
const QString Square = GridWindow::DetailLabel.toString();
const QString Number = NumberWindow::DetailLabel.toString();

QList<QWidget *> Form2Windows()
{
    QList<QWidget *> found;
    const QList<QWidget *> all = QApplication::topLevelWidgets();
    for (QWidget *w : all) {
        if (w->objectName() == u"Form2"_s)
            found.append(w);
    }
    return found;
}

void CloseByPlayer(QWidget *window)
{
    QVERIFY(window->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QByteArray ContentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QByteArray Bytes(const QString &text)
{
    return Cp1251::Encode(text);
}

QByteArray AllByteValues()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes.append(char(b));
    return bytes;
}

// One program's records: the dialogs, the holder and the main window's Command1.
struct Program {
    explicit Program(const RecordsWindowSettings &settings = GridWindow::RecordsSettings)
        : holder(settings, dialogs) { }

    bool Win(const QString &attempts, int value, const QString &label = Square)
    {
        return AddRecord(holder, dialogs, command1, attempts, label, std::int16_t(value));
    }

    ScriptedDialogs dialogs;
    RecordsWindowHolder holder;
    QPushButton command1;
};
} // namespace

class TestAddRecord : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void detailLabelsOfBothGames();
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
    void deletedFileIsCreatedAnew();
    void twoProgramsKeepEveryRecord_data();
    void twoProgramsKeepEveryRecord();
    void editedBoxTakesInTheOtherProgramsRecords();
    void undoStartsAtTheLastRecord();
    void busyLogKeepsTheRecordForTheNextWin();
    void newRecordIsInView_data();
    void newRecordIsInView();
};

void TestAddRecord::cleanup()
{
    const QList<QWidget *> left = Form2Windows();
    for (QWidget *w : left)
        CloseByPlayer(w);
}

void TestAddRecord::detailLabelsOfBothGames()
{
    // Guards against a detail label of either game with a wrong letter or space.
    QCOMPARE(Bytes(Square).toHex(' '), QByteArray("20 ca e2 e0 e4 f0 e0 f2 3a 20"));
    QCOMPARE(Bytes(Number).toHex(' '), QByteArray("20 d7 e8 f1 eb ee 3a 20"));
}

void TestAddRecord::firstWinReadsBeforeAskingAndShowsAfter()
{
    // Guards against steps out of order: the file read after the prompt, or the window shown before it.
    const QByteArray old = Bytes(u"\r\n Имя: old Попыток: 1 Квадрат: 2\r\n"_s);
    const TempAppFolder folder(old);
    Program program;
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

    QVERIFY(program.Win(u"7"_s, 12));

    QCOMPARE(program.dialogs.prompts, QStringList {Prompt});
    // The file changed while the name was asked: what it held is kept, and the message says where.
    const QStringList copies = TempAppFolder::copies();
    QCOMPARE(copies.size(), 1);
    QCOMPARE(ContentOf(copies.first()), QByteArray("written while the name was asked"));
    QCOMPARE(program.dialogs.messages, QStringList {KeptCopyMessage(copies.first())});
    QVERIFY(program.dialogs.messages.first().contains(QDir::toNativeSeparators(copies.first())));
    QVERIFY(existedHidden);
    QCOMPARE(textDuringPrompt, Cp1251::Decode(old));
    QVERIFY(enabledDuringPrompt);

    RecordsWindow *window = program.holder.existing();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    const QString line = RecordLine(u"Игрок"_s, u"7"_s, Square, 12);
    QCOMPARE(window->Text1()->text(), Cp1251::Decode(old) + line);
    QVERIFY(!program.command1.isEnabled());
    QCOMPARE(folder.logBytes(), old + Bytes(line) + "\r\n");
    QCOMPARE(Form2Windows().size(), 1);
}

void TestAddRecord::openWindowIsNotReadAgain()
{
    // Guards against a win that reloads an open window, losing what it held, or makes a second window.
    const TempAppFolder folder(QByteArray("\r\n"));
    Program program(NumberWindow::RecordsSettings);
    QVERIFY(program.holder.show());
    RecordsWindow *window = program.holder.existing();
    folder.writeLog("changed by the other program");

    QVERIFY(program.Win(u"0"_s, 10000, Number));
    QCOMPARE(program.holder.existing(), window);
    QCOMPARE(Form2Windows().size(), 1);
    QCOMPARE(folder.logBytes(), "\r\n" + Bytes(RecordLine(QString(), u"0"_s, Number, 10000)) + "\r\n");
    QCOMPARE(TempAppFolder::copies().size(), 1);
    QCOMPARE(ContentOf(TempAppFolder::copies().first()), QByteArray("changed by the other program"));
}

void TestAddRecord::growth_data()
{
    // "1".."3" win with that record; "|" closes the records window in between.
    QTest::addColumn<QString>("script");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray crlf("\r\n");
    const QByteArray r1 = Bytes(u" Имя: p1 Попыток: 1 Квадрат: 1"_s);
    const QByteArray r2 = Bytes(u" Имя: p2 Попыток: 2 Квадрат: 2"_s);
    const QByteArray r3 = Bytes(u" Имя: p3 Попыток: 3 Квадрат: 3"_s);
    QTest::newRow("one window open throughout") << u"123"_s << crlf + r1 + crlf + r2 + crlf + r3 + crlf;
    QTest::newRow("window anew for each win") << u"1|2|3"_s << crlf + r1 + crlf + crlf + r2 + crlf + crlf + r3 + crlf;
    QTest::newRow("mixed: closed after two") << u"12|3"_s << crlf + r1 + crlf + r2 + crlf + crlf + r3 + crlf;
    QTest::newRow("mixed: closed after one") << u"1|23"_s << crlf + r1 + crlf + crlf + r2 + crlf + r3 + crlf;
}

void TestAddRecord::growth()
{
    // Guards against records that run together, or an empty line too many or too few between them.
    QFETCH(QString, script);
    QFETCH(QByteArray, expected);

    const TempAppFolder folder;
    Program program;
    for (const QChar step : script) {
        if (step == u'|') {
            CloseByPlayer(program.holder.existing());
            QVERIFY(!program.holder.existing());
        } else {
            const QString n(step);
            program.dialogs.answers = QStringList {u"p"_s + n};
            QVERIFY(program.Win(n, step.digitValue()));
        }
    }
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
    Program program;
    program.dialogs.answers = QStringList {u"Игрок"_s};
    QVERIFY(program.Win(u"7"_s, 12));
    QCOMPARE(folder.logBytes(), bytes + Bytes(RecordLine(u"Игрок"_s, u"7"_s, Square, 12)) + "\r\n");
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
    Program program;
    program.dialogs.answers = answers;
    QVERIFY(program.Win(u"3"_s, 5));

    QCOMPARE(program.dialogs.prompts.size(), 1);
    QVERIFY(program.holder.existing()->isVisible());
    QVERIFY(!program.command1.isEnabled());
    QCOMPARE(folder.logBytes(), "\r\n" + Bytes(u" Имя:  Попыток: 3 Квадрат: 5"_s) + "\r\n");
}

void TestAddRecord::editsGoWithTheNextRecord()
{
    // Guards against tessmir's edits of the records box lost at the next win, or a typed break not CR LF.
    const TempAppFolder folder(Bytes(u"\r\n Имя: a"_s));
    Program program(GridWindow::RecordsSettings);
    QVERIFY(program.holder.show());
    ExactTextBox *box = program.holder.existing()->Text1();
    QVERIFY(QTest::qWaitForWindowExposed(program.holder.existing()));
    box->setFocus();
    box->moveCursor(QTextCursor::End);
    QTest::keyClicks(box, u"bc"_s);
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, u"d"_s);
    QCOMPARE(folder.logBytes(), Bytes(u"\r\n Имя: a"_s));

    program.dialogs.answers = QStringList {u"e"_s};
    QVERIFY(program.Win(u"2"_s, 4));
    QCOMPARE(folder.logBytes(), Bytes(u"\r\n Имя: abc\r\nd"_s + RecordLine(u"e"_s, u"2"_s, Square, 4) + u"\r\n"_s));
}

void TestAddRecord::editsAreDroppedWhenClosedFirst()
{
    // Guards against edits saved at closing, or kept for the next window.
    const QByteArray old = Bytes(u"\r\n Имя: a"_s);
    const TempAppFolder folder(old);
    Program program(GridWindow::RecordsSettings);
    QVERIFY(program.holder.show());
    ExactTextBox *box = program.holder.existing()->Text1();
    box->moveCursor(QTextCursor::End);
    QTest::keyClicks(box, u"bc"_s);
    CloseByPlayer(program.holder.existing());
    QCOMPARE(folder.logBytes(), old);
    QVERIFY(program.dialogs.events.isEmpty());

    program.dialogs.answers = QStringList {u"e"_s};
    QVERIFY(program.Win(u"2"_s, 4));
    QCOMPARE(folder.logBytes(), old + Bytes(RecordLine(u"e"_s, u"2"_s, Square, 4)) + "\r\n");
}

void TestAddRecord::appendsWithoutSettingTheWholeText()
{
    // Guards against a record entered by setting the box's whole text again, which is slow for a large log.
    const TempAppFolder folder(QByteArray(2000, 'x') + "\r\n");
    Program program;
    RecordsWindow *window = program.holder.obtain();
    QVERIFY(window);
    const int oldLength = window->Text1()->document()->characterCount();
    QSignalSpy changes(window->Text1()->document(), &QTextDocument::contentsChange);

    QVERIFY(program.Win(u"1"_s, 1));
    QVERIFY(!changes.isEmpty());
    for (const QList<QVariant> &change : std::as_const(changes)) {
        QCOMPARE(change.at(1).toInt(), 0); // nothing removed
        QVERIFY(change.at(0).toInt() >= oldLength - 1);
    }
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
    Program program;
    program.command1.setEnabled(enabled);

    QVERIFY(!program.Win(u"7"_s, 12));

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

    QTest::newRow("read-only file") << false;
    QTest::newRow("rek folder removed while open") << true;
}

void TestAddRecord::failedSaveLeavesTheRecordShown()
{
    // Guards against a failed save kept silent, reported as success, or undoing steps 3 to 5.
    QFETCH(bool, removeFolder);

    const QByteArray old = Bytes(u"\r\n Имя: old"_s);
    const TempAppFolder folder(old);
    Program program;
    QVERIFY(program.holder.obtain());
    if (removeFolder)
        QVERIFY(QDir(folder.path() + u"/rek"_s).removeRecursively());
    else
        QVERIFY(QFile::setPermissions(folder.logPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    program.dialogs.answers = QStringList {u"Игрок"_s};

    QVERIFY(!program.Win(u"7"_s, 12));

    const QString line = RecordLine(u"Игрок"_s, u"7"_s, Square, 12);
    RecordsWindow *window = program.holder.existing();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(window->Text1()->text().endsWith(line));
    QVERIFY(!program.command1.isEnabled());
    QCOMPARE(program.dialogs.events.size(), 2);
    QVERIFY(program.dialogs.events.at(0).startsWith(u"prompt:"_s));
    QVERIFY(program.dialogs.events.at(1).startsWith(u"message:"_s));
    const QString named = removeFolder ? folder.path() + u"/rek"_s : folder.logPath();
    QVERIFY2(program.dialogs.messages.first().contains(QDir::toNativeSeparators(named) + u"\n"_s),
        qPrintable(program.dialogs.messages.first()));
    if (removeFolder) {
        QVERIFY(!QDir(folder.path()).exists(u"rek"_s));
    } else {
        QVERIFY(program.dialogs.messages.first().contains(SystemReason(EACCES)));
        QCOMPARE(folder.logBytes(), old);
    }
}

void TestAddRecord::deletedFileIsCreatedAnew()
{
    // Guards against a save that needs the old file: the open window's whole text is written anew.
    const TempAppFolder folder(Bytes(u"\r\n Имя: a"_s));
    Program program;
    QVERIFY(program.holder.show());
    QVERIFY(QFile::remove(folder.logPath()));

    QVERIFY(program.Win(u"1"_s, 2));
    QCOMPARE(folder.logBytes(), Bytes(u"\r\n Имя: a"_s + RecordLine(QString(), u"1"_s, Square, 2) + u"\r\n"_s));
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
    Program first(GridWindow::RecordsSettings);
    Program second(secondIsVorlek ? NumberWindow::RecordsSettings : GridWindow::RecordsSettings);
    const QString secondLabel = secondIsVorlek ? Number : Square;
    QVERIFY(first.holder.show());
    QVERIFY(second.holder.show());

    QStringList lines;
    for (int round = 1; round <= 3; ++round) {
        first.dialogs.answers = QStringList {u"first%1"_s.arg(round)};
        QVERIFY(first.Win(QString::number(round), round));
        lines.append(RecordLine(u"first%1"_s.arg(round), QString::number(round), Square, std::int16_t(round)));
        QCOMPARE(first.holder.existing()->Text1()->text() + u"\r\n"_s, Cp1251::Decode(folder.logBytes()));

        second.dialogs.answers = QStringList {u"second%1"_s.arg(round)};
        QVERIFY(second.Win(QString::number(round), 100 + round, secondLabel));
        lines.append(
            RecordLine(u"second%1"_s.arg(round), QString::number(round), secondLabel, std::int16_t(100 + round)));
        QCOMPARE(second.holder.existing()->Text1()->text() + u"\r\n"_s, Cp1251::Decode(folder.logBytes()));
    }
    QVERIFY(first.dialogs.messages.isEmpty());
    QVERIFY(second.dialogs.messages.isEmpty());
    QVERIFY(TempAppFolder::copies().isEmpty());

    // The old log whole, then all six records in the order they were won, each once. Each window's first
    // record follows an empty line, as after any load; the rest follow each other line by line.
    const QString log = Cp1251::Decode(folder.logBytes());
    QVERIFY(log.startsWith(Cp1251::Decode(old)));
    qsizetype at = old.size();
    for (const QString &line : lines) {
        const qsizetype found = log.indexOf(line.mid(2), at);
        QVERIFY2(found >= at, qPrintable(u"missing or out of order: "_s + line.mid(2)));
        QCOMPARE(log.count(line.mid(2)), 1);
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
    Program tessmir(GridWindow::RecordsSettings);
    Program vorlek(NumberWindow::RecordsSettings);
    QVERIFY(tessmir.holder.show());
    QVERIFY(vorlek.holder.show());
    ExactTextBox *box = tessmir.holder.existing()->Text1();
    QVERIFY(QTest::qWaitForWindowExposed(tessmir.holder.existing()));
    box->setFocus();
    box->moveCursor(QTextCursor::Start);
    QTest::keyClicks(box, u"edit"_s);

    vorlek.dialogs.answers = QStringList {u"v"_s};
    QVERIFY(vorlek.Win(u"5"_s, 500, Number));
    tessmir.dialogs.answers = QStringList {u"t"_s};
    QVERIFY(tessmir.Win(u"6"_s, 6));

    // Both records are each window's first since its load, so each follows an empty line.
    const QString expected = u"edit\r\n Имя: a\r\n"_s + RecordLine(u"v"_s, u"5"_s, Number, 500) + u"\r\n"_s
        + RecordLine(u"t"_s, u"6"_s, Square, 6);
    QCOMPARE(Cp1251::Decode(folder.logBytes()), expected + u"\r\n"_s);
    QCOMPARE(box->text(), expected);
    QVERIFY(tessmir.dialogs.messages.isEmpty());
}

void TestAddRecord::undoStartsAtTheLastRecord()
{
    // Guards against Ctrl+Z in tessmir's records box taking back the loaded text or the record just saved,
    // which the next save would then write as the player's edit.
    const TempAppFolder folder(Bytes(u"\r\n Имя: a"_s));
    Program program(GridWindow::RecordsSettings);
    QVERIFY(program.holder.show());
    RecordsWindow *window = program.holder.existing();
    ExactTextBox *box = window->Text1();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(box->text(), u"\r\n Имя: a"_s);

    program.dialogs.answers = QStringList {u"b"_s};
    QVERIFY(program.Win(u"1"_s, 2));
    const QString saved = u"\r\n Имя: a"_s + RecordLine(u"b"_s, u"1"_s, Square, 2);
    QCOMPARE(box->text(), saved);
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(box->text(), saved);

    // The player's own edit since then can still be undone.
    box->moveCursor(QTextCursor::End);
    QTest::keyClicks(box, u"xy"_s);
    QCOMPARE(box->text(), saved + u"xy"_s);
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(box->text(), saved);
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(box->text(), saved);
}

void TestAddRecord::busyLogKeepsTheRecordForTheNextWin()
{
    // Guards against a save that waits for ever while another program holds the log, lets the player close
    // the records window with its record meanwhile, reports nothing, or loses the record at the next win.
    const TempAppFolder folder(Bytes(u"\r\n Имя: a\r\n"_s));
    Program program(NumberWindow::RecordsSettings);
    QVERIFY(program.holder.show());
    RecordsWindow *window = program.holder.existing();
    const QString first = RecordLine(u"b"_s, u"1"_s, Number, 10);
    {
        auto other = LockedFile::open(folder.logPath(), LockedFile::Access::Write, LockWait());
        QVERIFY(std::holds_alternative<LockedFile>(other));
        bool closedWhileWaiting = true;
        QTimer::singleShot(100, window, [&] { closedWhileWaiting = window->close(); });
        program.dialogs.answers = QStringList {u"b"_s};
        QVERIFY(!program.Win(u"1"_s, 10, Number));
        QVERIFY(!closedWhileWaiting);
        QCOMPARE(program.dialogs.messages.size(), 1);
        QVERIFY2(program.dialogs.messages.first().contains(SystemReason(EWOULDBLOCK)),
            qPrintable(program.dialogs.messages.first()));
        QCOMPARE(folder.logBytes(), Bytes(u"\r\n Имя: a\r\n"_s));
    }
    QCOMPARE(program.holder.existing(), window);
    program.dialogs.answers = QStringList {u"c"_s};
    QVERIFY(program.Win(u"2"_s, 20, Number));
    const QString second = RecordLine(u"c"_s, u"2"_s, Number, 20);
    QCOMPARE(folder.logBytes(), Bytes(u"\r\n Имя: a\r\n"_s + first + second + u"\r\n"_s));
    QCOMPARE(program.dialogs.messages.size(), 1);
}

void TestAddRecord::newRecordIsInView_data()
{
    QTest::addColumn<bool>("openBefore");
    QTest::newRow("records window made for the win") << false;
    QTest::newRow("records window open at the top") << true;
}

void TestAddRecord::newRecordIsInView()
{
    // Guards against a win that leaves a long log's records box at its top, so that the player never sees
    // the record just made, and against a load that scrolls.
    QFETCH(bool, openBefore);
    QByteArray old;
    for (int n = 0; n < 300; ++n)
        old += Bytes(RecordLine(u"p%1"_s.arg(n), u"1"_s, Square, 1));
    const TempAppFolder folder(old + "\r\n");
    Program program;
    if (openBefore) {
        QVERIFY(program.holder.show());
        QVERIFY(QTest::qWaitForWindowExposed(program.holder.existing()));
        QCOMPARE(program.holder.existing()->Text1()->verticalScrollBar()->value(), 0);
        QCOMPARE(program.holder.existing()->Text1()->textCursor().position(), 0);
    }
    program.dialogs.answers = QStringList {u"последний"_s};
    QVERIFY(program.Win(u"9"_s, 9));

    RecordsWindow *window = program.holder.existing();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    ExactTextBox *box = window->Text1();
    QTextCursor last(box->document()->lastBlock());
    QVERIFY(last.block().text().contains(u"последний"_s));
    QTRY_VERIFY(box->viewport()->rect().contains(box->cursorRect(last)));
}

QTEST_MAIN(TestAddRecord)
#include "tst_addrecord.moc"
