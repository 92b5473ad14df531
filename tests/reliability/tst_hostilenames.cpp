// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
// Names in any script, entered at a win in tessmir's real window: the log gets every character that
// Windows-1251 holds as its byte and every other one as a single "?", also those that the records
// box itself uses to keep line ends apart.

#include "grid/gridwindow.h"
#include "platform/application.h"
#include "platform/cp1251.h"
#include "records/recordswindow.h"
#include "records/recordswindowholder.h"
#include "tests/support/anyscript.h"
#include "tests/support/fixedclock.h"
#include "tests/support/form2windows.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/scriptedrandom.h"
#include "tests/support/tempappfolder.h"

#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

class TestHostileNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void nameIsStoredAsWindows1251_data();
    void nameIsStoredAsWindows1251();
};

void TestHostileNames::cleanup()
{
    for (RecordsWindow *window : Form2Windows())
        delete window;
}

void TestHostileNames::nameIsStoredAsWindows1251_data()
{
    AddTextInAnyScriptRows();
}

void TestHostileNames::nameIsStoredAsWindows1251()
{
    // Guards against a name whose characters the records box turns into line ends on their way to
    // the log, or that is written as UTF-8, shortened, or with two "?" for one character.
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);

    const TempAppFolder folder;
    ScriptedDialogs dialogs;
    dialogs.answers = QStringList {text};
    FixedClock clock {100.0f};
    ScriptedRandom random({0.0f}); // square 1, where the cursor starts
    RecordsWindowHolder records(GridWindow::RecordsSettings, dialogs);
    GridWindow window(clock, random, dialogs, records);
    ShowMainWindow(&window, window.Command1());

    QTest::mouseClick(window.findChild<QPushButton *>(u"Command3"_s), Qt::LeftButton);
    QCOMPARE(dialogs.prompts.size(), 1);
    QCOMPARE(folder.logBytes(),
        "\r\n" + Cp1251::Encode(u" Имя: ") + bytes + Cp1251::Encode(u" Попыток: 1 Квадрат: 1") + "\r\n");
}

QTEST_MAIN(TestHostileNames)
#include "tst_hostilenames.moc"
