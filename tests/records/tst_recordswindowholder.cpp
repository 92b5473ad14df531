#include "grid/gridwindow.h"
#include "number/numberwindow.h"
#include "platform/cp1251.h"
#include "platform/exacttextbox.h"
#include "records/recordswindow.h"
#include "records/recordswindowholder.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/tempappfolder.h"

#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace
{
// The records windows that exist, shown or not.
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

// Closes a window as the player does and lets Qt destroy it.
void CloseByPlayer(QWidget *window)
{
    QVERIFY(window->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QByteArray AllByteValues()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes.append(char(b));
    return bytes;
}
} // namespace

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
    RecordsWindowHolder holder(GridWindow::RecordsSettings, dialogs);
    QVERIFY(!holder.existing());

    RecordsWindow *first = holder.obtain();
    QVERIFY(first);
    QCOMPARE(holder.obtain(), first);
    QVERIFY(holder.show());
    QCOMPARE(holder.existing(), first);
    QVERIFY(holder.show());
    QCOMPARE(holder.obtain(), first);
    QCOMPARE(Form2Windows(), QList<QWidget *> {first});
    QVERIFY(dialogs.messages.isEmpty());
    CloseByPlayer(first);
}

void TestRecordsWindowHolder::obtainCreatesItHiddenAndShowShowsIt()
{
    // Guards against a window that shows itself when only its text is needed, or a show that leaves it hidden.
    const TempAppFolder folder(QByteArray("\r\n a"));
    ScriptedDialogs dialogs;
    RecordsWindowHolder holder(NumberWindow::RecordsSettings, dialogs);

    RecordsWindow *window = holder.obtain();
    QVERIFY(window);
    QVERIFY(!window->isVisible());
    QCOMPARE(window->Text1()->text(), u"\r\n a"_s);
    QVERIFY(holder.show());
    QVERIFY(window->isVisible());
    CloseByPlayer(window);
}

void TestRecordsWindowHolder::notReadAgainWhileOpen()
{
    // Guards against a window refreshed from the file, which would drop edits and records of this run.
    const TempAppFolder folder(QByteArray("old"));
    ScriptedDialogs dialogs;
    RecordsWindowHolder holder(GridWindow::RecordsSettings, dialogs);
    QVERIFY(holder.show());

    folder.writeLog("changed by the other program");
    QVERIFY(holder.show());
    QCOMPARE(holder.obtain()->Text1()->text(), u"old"_s);
    QVERIFY(QFile::remove(folder.logPath()));
    QVERIFY(holder.show());
    QCOMPARE(holder.obtain()->Text1()->text(), u"old"_s);
    QVERIFY(dialogs.messages.isEmpty());
    CloseByPlayer(holder.existing());
}

void TestRecordsWindowHolder::readAgainAfterClosing()
{
    // Guards against a closed window kept alive with its old text instead of being made anew from the file.
    const TempAppFolder folder(QByteArray("old"));
    ScriptedDialogs dialogs;
    RecordsWindowHolder holder(GridWindow::RecordsSettings, dialogs);
    QVERIFY(holder.show());
    QPointer<RecordsWindow> first = holder.existing();
    first->Text1()->appendText(u" edited"_s);

    CloseByPlayer(first);
    QVERIFY(first.isNull());
    QVERIFY(!holder.existing());
    QCOMPARE(Form2Windows().size(), 0);
    QCOMPARE(folder.logBytes(), QByteArray("old"));

    folder.writeLog("new");
    QVERIFY(holder.show());
    QCOMPARE(holder.existing()->Text1()->text(), u"new"_s);
    CloseByPlayer(holder.existing());
}

void TestRecordsWindowHolder::usedAgainBeforeQtDestroysTheClosedOne()
{
    // Guards against a closed window, still waiting to be destroyed, shown again only to vanish a moment later.
    const TempAppFolder folder(QByteArray("old"));
    ScriptedDialogs dialogs;
    RecordsWindowHolder holder(GridWindow::RecordsSettings, dialogs);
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
    CloseByPlayer(window);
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
    RecordsWindowHolder holder(NumberWindow::RecordsSettings, dialogs);
    RecordsWindow *window = holder.obtain();
    QVERIFY(window);
    QCOMPARE(Cp1251::Encode(window->Text1()->text()), bytes);
    CloseByPlayer(window);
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
    RecordsWindowHolder holder(GridWindow::RecordsSettings, dialogs);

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
    CloseByPlayer(holder.existing());
}

void TestRecordsWindowHolder::keepsTheProgramRunningAfterTheMainWindow()
{
    // Guards against a program that ends when its main window closes while the records are still open.
    const TempAppFolder folder(QByteArray("\r\n"));
    ScriptedDialogs dialogs;
    RecordsWindowHolder holder(GridWindow::RecordsSettings, dialogs);
    QWidget mainWindow;
    mainWindow.show();
    QVERIFY(holder.show());
    QPointer<RecordsWindow> records = holder.existing();
    QVERIFY(QTest::qWaitForWindowExposed(records));

    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    bool recordsOpenAfterMain = false;
    int closedAfterMain = -1;
    // The program's own event loop, as it runs in main(); it ends when the last window closes.
    QTimer::singleShot(0, &mainWindow, [&] {
        mainWindow.close();
        QTimer::singleShot(0, records, [&] {
            recordsOpenAfterMain = records && records->isVisible();
            closedAfterMain = int(lastClosed.size());
            records->close();
        });
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    watchdog.start(5000);

    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(recordsOpenAfterMain);
    QCOMPARE(closedAfterMain, 0);
    QCOMPARE(lastClosed.size(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(records.isNull());
}

QTEST_MAIN(TestRecordsWindowHolder)
#include "tst_recordswindowholder.moc"
