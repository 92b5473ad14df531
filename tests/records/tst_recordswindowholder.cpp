// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/cp1251.h"
#include "platform/textview.h"
#include "records/recordswindow.h"
#include "records/recordswindowholder.h"
#include "tests/support/bytevalues.h"
#include "tests/support/form2windows.h"
#include "tests/support/programwindows.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/standinrecords.h"
#include "tests/support/tempappfolder.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QTest>

using namespace Qt::StringLiterals;

class TestRecordsWindowHolder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void existsAtMostOnce();
    void obtainCreatesItHiddenAndShowShowsIt();
    void notReadAgainWhileOpen();
    void readAgainAfterClosing();
    void usedAgainBeforeQtDestroysTheClosedOne();
    void loadedTextIsTheFileExactly_data();
    void loadedTextIsTheFileExactly();
    void failedLoadShowsNoWindow_data();
    void failedLoadShowsNoWindow();
    void keepsTheProgramRunningAfterTheMainWindow();
};

void TestRecordsWindowHolder::cleanup()
{
    QCOMPARE(Form2Windows().size(), 0);
}

void TestRecordsWindowHolder::existsAtMostOnce()
{
    // Guards against a second Form2 made by a second use while the first is still there.
    const TempAppFolder folder(QByteArray("\r\n"));
    ScriptedDialogs dialogs;
    RecordsWindowHolder holder(EditableRecords, dialogs);
    QVERIFY(!holder.existing());

    RecordsWindow *first = holder.obtain();
    QVERIFY(first);
    QCOMPARE(holder.obtain(), first);
    QVERIFY(holder.show());
    QCOMPARE(holder.existing(), first);
    QVERIFY(holder.show());
    QCOMPARE(holder.obtain(), first);
    QCOMPARE(Form2Windows(), QList<RecordsWindow *> {first});
    QVERIFY(dialogs.messages.isEmpty());
    QVERIFY(CloseByPlayer(first));
}

void TestRecordsWindowHolder::obtainCreatesItHiddenAndShowShowsIt()
{
    // Guards against a window that shows itself when only its text is needed, or a show that leaves it hidden.
    const TempAppFolder folder(QByteArray("\r\n a"));
    ScriptedDialogs dialogs;
    RecordsWindowHolder holder(ReadOnlyRecords, dialogs);

    RecordsWindow *window = holder.obtain();
    QVERIFY(window);
    QVERIFY(!window->isVisible());
    QCOMPARE(window->Text1()->text(), u"\r\n a"_s);
    QVERIFY(holder.show());
    QVERIFY(window->isVisible());
    QVERIFY(CloseByPlayer(window));
}

void TestRecordsWindowHolder::notReadAgainWhileOpen()
{
    // Guards against a window refreshed from the file, which would drop edits and records of this run.
    const TempAppFolder folder(QByteArray("old"));
    ScriptedDialogs dialogs;
    RecordsWindowHolder holder(EditableRecords, dialogs);
    QVERIFY(holder.show());

    folder.writeLog("changed by the other program");
    QVERIFY(holder.show());
    QCOMPARE(holder.obtain()->Text1()->text(), u"old"_s);
    QVERIFY(QFile::remove(folder.logPath()));
    QVERIFY(holder.show());
    QCOMPARE(holder.obtain()->Text1()->text(), u"old"_s);
    QVERIFY(dialogs.messages.isEmpty());
    QVERIFY(CloseByPlayer(holder.existing()));
}

void TestRecordsWindowHolder::readAgainAfterClosing()
{
    // Guards against a closed window kept alive with its old text instead of being made anew from the file.
    const TempAppFolder folder(QByteArray("old"));
    ScriptedDialogs dialogs;
    RecordsWindowHolder holder(EditableRecords, dialogs);
    QVERIFY(holder.show());
    QPointer<RecordsWindow> first = holder.existing();
    first->Text1()->appendText(u" edited"_s);

    QVERIFY(CloseByPlayer(first));
    QVERIFY(first.isNull());
    QVERIFY(!holder.existing());
    QCOMPARE(Form2Windows().size(), 0);
    QCOMPARE(folder.logBytes(), QByteArray("old"));

    folder.writeLog("new");
    QVERIFY(holder.show());
    QCOMPARE(holder.existing()->Text1()->text(), u"new"_s);
    QVERIFY(CloseByPlayer(holder.existing()));
}

void TestRecordsWindowHolder::usedAgainBeforeQtDestroysTheClosedOne()
{
    // Guards against a closed window, still waiting to be destroyed, shown again only to vanish a moment later.
    const TempAppFolder folder(QByteArray("old"));
    ScriptedDialogs dialogs;
    RecordsWindowHolder holder(EditableRecords, dialogs);
    QVERIFY(holder.show());
    QVERIFY(holder.existing()->close());
    QVERIFY(!holder.existing());

    folder.writeLog("new");
    QVERIFY(holder.show());
    QCOMPARE(Form2Windows().size(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    RecordsWindow *window = holder.existing();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->Text1()->text(), u"new"_s);
    QVERIFY(CloseByPlayer(window));
}

void TestRecordsWindowHolder::loadedTextIsTheFileExactly_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("records") << Cp1251::Encode(u"\r\n Имя: a\r\n\r\n Имя: b\r\n");
    QTest::newRow("no final CR LF") << Cp1251::Encode(u"\r\n Имя: a");
    QTest::newRow("lone CR") << QByteArray("a\rb\r");
    QTest::newRow("lone LF") << QByteArray("\na\nb\n");
    QTest::newRow("A0") << QByteArray("\xA0 \xA0");
    QTest::newRow("all 256 byte values") << AllByteValues();
}

void TestRecordsWindowHolder::loadedTextIsTheFileExactly()
{
    // Guards against a box that turns lone CRs or LFs into CR LF pairs, A0 into a space, or loses a byte.
    QFETCH(QByteArray, bytes);

    const TempAppFolder folder(bytes);
    ScriptedDialogs dialogs;
    RecordsWindowHolder holder(ReadOnlyRecords, dialogs);
    RecordsWindow *window = holder.obtain();
    QVERIFY(window);
    QCOMPARE(Cp1251::Encode(window->Text1()->text()), bytes);
    QVERIFY(CloseByPlayer(window));
}

void TestRecordsWindowHolder::failedLoadShowsNoWindow_data()
{
    QTest::addColumn<TempAppFolder::Log>("log");

    QTest::newRow("missing file") << TempAppFolder::Log::NoFile;
    QTest::newRow("missing rek folder") << TempAppFolder::Log::NoFolder;
}

void TestRecordsWindowHolder::failedLoadShowsNoWindow()
{
    // Guards against an empty window shown for a log that cannot be read, or a failure kept silent.
    QFETCH(TempAppFolder::Log, log);

    const TempAppFolder folder(QByteArray(), log);
    ScriptedDialogs dialogs;
    RecordsWindowHolder holder(EditableRecords, dialogs);

    QVERIFY(!holder.show());
    QVERIFY(!holder.existing());
    QCOMPARE(Form2Windows().size(), 0);
    QCOMPARE(dialogs.messages.size(), 1);
    // The message names what is missing: the folder, not a file in it.
    const QString named = log == TempAppFolder::Log::NoFolder ? folder.path() + u"/rek"_s : folder.logPath();
    QVERIFY2(dialogs.messages.first().contains(QDir::toNativeSeparators(named) + u"\n"_s),
        qPrintable(dialogs.messages.first()));
    QVERIFY(dialogs.prompts.isEmpty());
    QVERIFY(!folder.logExists());
    QCOMPARE(QDir(folder.path()).exists(u"rek"_s), log != TempAppFolder::Log::NoFolder);

    // The program goes on: once the log is back, the window opens.
    QDir(folder.path()).mkdir(u"rek"_s);
    folder.writeLog("back");
    QVERIFY(holder.show());
    QCOMPARE(holder.existing()->Text1()->text(), u"back"_s);
    QVERIFY(CloseByPlayer(holder.existing()));
}

void TestRecordsWindowHolder::keepsTheProgramRunningAfterTheMainWindow()
{
    // Guards against a program that ends when its main window closes while the records are still open,
    // or that runs on once they are closed too.
    const TempAppFolder folder(QByteArray("\r\n"));
    ScriptedDialogs dialogs;
    RecordsWindowHolder holder(EditableRecords, dialogs);
    QWidget mainWindow;
    mainWindow.show();
    QVERIFY(holder.show());
    QPointer<RecordsWindow> records = holder.existing();
    QVERIFY(QTest::qWaitForWindowExposed(records));

    const ClosedInTurn seen = CloseInTurn(mainWindow, *records);
    QVERIFY2(seen.ranOnAfterFirst, "the program ended with its main window");
    QVERIFY2(seen.endedWithSecond, "the program did not end with the records window");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(records.isNull());
}

QTEST_MAIN(TestRecordsWindowHolder)
#include "tst_recordswindowholder.moc"
