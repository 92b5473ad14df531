// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "grid/gridwindow.h"
#include "platform/cp1251.h"
#include "platform/desktopcolor.h"
#include "platform/textview.h"
#include "records/addrecord.h"
#include "records/recordswindow.h"
#include "tests/support/contrast.h"
#include "tests/support/controlcaption.h"
#include "tests/support/darkpalette.h"
#include "tests/support/form2windows.h"
#include "tests/support/programwindows.h"
#include "tests/support/scriptedgame.h"
#include "tests/support/scriptedrandom.h"
#include "tests/support/tempappfolder.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(TempAppFolder::Log)
Q_DECLARE_METATYPE(Qt::Key)
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

namespace
{
const QStringList &PlayButtons()
{
    static const QStringList names = {u"Command1"_s, u"Command2"_s, u"Command3"_s, u"Command4"_s, u"Command5"_s};
    return names;
}

const QStringList &AllButtons()
{
    static const QStringList names
        = PlayButtons() + QStringList {u"Command6"_s, u"Command7"_s, u"Command8"_s, u"Command9"_s};
    return names;
}

// The cell squares by number, with the case of their names as it has always been.
const QStringList &CellNames()
{
    static const QStringList names = u"S1 S2 S3 S4 S5 s6 s7 s8 s9 s10 s11 s12 s13 s14 s15 s16 s17 s18 s19 s20 "
                                     u"s21 s22 S23 s24 S25 s26 S27 S28 S29 S30"_s.split(u' ');
    return names;
}

constexpr QRgb CursorFill = qRgb(128, 128, 255);
constexpr QRgb Hatch = qRgb(0, 0, 255);
constexpr QRgb CellBorder = qRgb(0, 0, 0);

// Twips as the window's tables give them, in pixels at 15 twips to a pixel.
QRect Pixels(int left, int top, int width, int height)
{
    return {left / 15, top / 15, width / 15, height / 15};
}

// The left and top pixel of a cell's square.
QPoint CellPixel(int cell)
{
    return {16 + 32 * ((cell - 1) / 5), 16 + 32 * ((cell - 1) % 5)};
}

// The bytes of one record of this game in the log: CR LF, the labels in Windows-1251, and a CR LF
// that the save adds.
QByteArray RecordBytes(const QByteArray &nameBytes, const QByteArray &attempts, int cell)
{
    return QByteArray::fromHex("0D0A20C8ECFF3A20") + nameBytes + QByteArray::fromHex("20CFEEEFFBF2EEEA3A20") + attempts
        + QByteArray::fromHex("20CAE2E0E4F0E0F23A20") + QByteArray::number(cell) + "\r\n";
}

// "Игрок" in Windows-1251
QByteArray Igrok()
{
    return QByteArray::fromHex("C8E3F0EEEA");
}

// One tessmir as main() makes it, with a scripted draw and scripted boxes, shown and focused,
// in a temporary application folder.
struct Tessmir : ScriptedGame<GridWindow> {
    explicit Tessmir(QList<float> fractions, const QByteArray &log = QByteArray(),
        TempAppFolder::Log kind = TempAppFolder::Log::Present)
        : ScriptedGame(std::move(fractions), 3600, log, kind)
    {
    }

    QString counter() const { return child<QLabel>(u"Label2"_s)->text(); }
    QPoint cursor() const { return child(u"Shape1"_s)->pos(); }

    // Clicks the buttons of a route: R, L, D, U for the arrows, C for the check, N for a new game.
    void play(QStringView route)
    {
        static const QHash<QChar, QString> buttons = {
            {u'R', u"Command1"_s},
            {u'L', u"Command2"_s},
            {u'C', u"Command3"_s},
            {u'D', u"Command4"_s},
            {u'U', u"Command5"_s},
            {u'N', u"Command6"_s},
        };
        for (QChar step : route)
            QTest::mouseClick(button(buttons.value(step)), Qt::LeftButton);
    }

    QList<bool> playButtonsEnabled() const
    {
        QList<bool> enabled;
        for (const QString &name : PlayButtons())
            enabled.append(button(name)->isEnabled());
        return enabled;
    }
};

QList<bool> AllOn()
{
    return {true, true, true, true, true};
}

QList<bool> AllOff()
{
    return {false, false, false, false, false};
}
} // namespace

class TestGridWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void geometry_data();
    void geometry();
    void captionsAndSpokenNames_data();
    void captionsAndSpokenNames();
    void window();
    void recordsWindowAndRecords();
    void icon();
    void tabOrderAndFocus();
    void keysPressTheFocusedButton_data();
    void keysPressTheFocusedButton();
    void arrowsMoveTheCursor_data();
    void arrowsMoveTheCursor();
    void checkSequence_data();
    void checkSequence();
    void counterRowReadsOnce();
    void startAndNewGameAreSpoken();
    void newGameAfterWinCountsOn();
    void newGameMidGame();
    void recordsControls_data();
    void recordsControls();
    void recordsControlsWithoutLog();
    void about();
    void stacking();
    void focusRingIsSeenWhole_data();
    void focusRingIsSeenWhole();
    void rendering();
    void darkThemeKeepsTheBoardReadable();
    void winOutcomes_data();
    void winOutcomes();
};

void TestGridWindow::geometry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");

    QTest::newRow("Command1") << u"Command1"_s << Pixels(1080, 3240, 495, 255);
    QTest::newRow("Command2") << u"Command2"_s << Pixels(120, 3240, 495, 255);
    QTest::newRow("Command3") << u"Command3"_s << Pixels(600, 3240, 495, 255);
    QTest::newRow("Command4") << u"Command4"_s << Pixels(600, 3480, 495, 375);
    QTest::newRow("Command5") << u"Command5"_s << Pixels(600, 2880, 495, 375);
    QTest::newRow("Command6") << u"Command6"_s << Pixels(2160, 2880, 1095, 375);
    QTest::newRow("Command7") << u"Command7"_s << Pixels(2160, 3600, 1095, 375);
    QTest::newRow("Command8") << u"Command8"_s << Pixels(2160, 3240, 1095, 375);
    QTest::newRow("Command9") << u"Command9"_s << Pixels(120, 3720, 255, 255);
    QTest::newRow("Label1") << u"Label1"_s << Pixels(1200, 2880, 855, 255);
    QTest::newRow("Label2") << u"Label2"_s << Pixels(1680, 3240, 375, 255);
    QTest::newRow("Shape1") << u"Shape1"_s << Pixels(240, 240, 495, 495);
    QTest::newRow("Shape26") << u"Shape26"_s << Pixels(2640, 240, 495, 495);
    QTest::newRow("Shape31") << u"Shape31"_s << Pixels(120, 120, 3135, 2655);
    const int lefts[] = {240, 720, 1200, 1680, 2160, 2640};
    const int tops[] = {240, 720, 1200, 1680, 2160};
    for (int cell = 1; cell <= 30; ++cell) {
        const QString &name = CellNames()[cell - 1];
        QTest::addRow("%s", qPrintable(name)) << name << Pixels(lefts[(cell - 1) / 5], tops[(cell - 1) % 5], 495, 495);
    }
}

void TestGridWindow::geometry()
{
    // Guards against a control misplaced, missized, misnamed (also in the case of a cell's name) or missing.
    QFETCH(QString, name);
    QFETCH(QRect, place);
    Tessmir game({ScriptedRandom::fractionFor(30)});
    QWidget *control = game.child(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), place);
    QVERIFY(control->isVisible());
    QVERIFY(control->isEnabled());
}

void TestGridWindow::captionsAndSpokenNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("spoken");

    QTest::newRow("Command1") << u"Command1"_s << u">"_s << u"вправо"_s;
    QTest::newRow("Command2") << u"Command2"_s << u"<"_s << u"влево"_s;
    QTest::newRow("Command3") << u"Command3"_s << u"0к"_s << u"проверить"_s;
    QTest::newRow("Command4") << u"Command4"_s << u"||"_s << u"вниз"_s;
    QTest::newRow("Command5") << u"Command5"_s << u"||"_s << u"вверх"_s;
    QTest::newRow("Command6") << u"Command6"_s << u"Новая игра"_s << u"Новая игра"_s;
    QTest::newRow("Command7") << u"Command7"_s << u"Выход"_s << u"Выход"_s;
    QTest::newRow("Command8") << u"Command8"_s << u"Рекорды"_s << u"Рекорды"_s;
    QTest::newRow("Command9") << u"Command9"_s << u"?"_s << u"об игре"_s;
    QTest::newRow("Label1") << u"Label1"_s << u"Попыток:"_s << u"Попыток:"_s;
    QTest::newRow("Label2, read after Label1") << u"Label2"_s << QString() << u"0"_s;
    QTest::newRow("Shape1") << u"Shape1"_s << QString() << u"Строка 1, столбец 1, клетка 1"_s;
}

void TestGridWindow::captionsAndSpokenNames()
{
    // Guards against a changed caption, a button made a default one, or a control that a screen reader
    // names by its symbol or not at all.
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, spoken);
    Tessmir game({ScriptedRandom::fractionFor(30)});
    const QString fault = CaptionFault(game.child(name), caption, spoken);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void TestGridWindow::window()
{
    // Guards against a wrong title, a resizable or missized window, or one of another kind than a fixed
    // main window: with minimize or maximize boxes, or without a task-bar entry.
    Tessmir game({ScriptedRandom::fractionFor(30)});
    const QWidget &form1 = game.window;
    QCOMPARE(form1.objectName(), u"Form1"_s);
    QCOMPARE(form1.windowTitle(), u"Игра tessmir"_s);
    const QString fault = FixedWindowFault(form1, WindowKind::Main, QSize(225, 271));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QVERIFY(!form1.windowIcon().isNull());
}

void TestGridWindow::recordsWindowAndRecords()
{
    // Guards against tessmir's records window in another size, one whose records the player cannot
    // edit, or records labelled with a wrong letter or space.
    constexpr RecordsWindowSettings settings = GridWindow::RecordsSettings;
    QCOMPARE(QSize(settings.clientWidth, settings.clientHeight), QSize(2175, 4080));
    QCOMPARE(QSize(settings.textWidth, settings.textHeight), QSize(2175, 4095));
    QVERIFY(settings.editable);
    QCOMPARE(Cp1251::Encode(GridWindow::DetailLabel).toHex(' '), QByteArray("20 ca e2 e0 e4 f0 e0 f2 3a 20"));
}

void TestGridWindow::icon()
{
    // Guards against an icon that is missing, of another size, or not four panes with the bottom left one open.
    Tessmir game({ScriptedRandom::fractionFor(30)});
    const QIcon icon = game.window.windowIcon();
    QVERIFY(icon.availableSizes().contains(QSize(32, 32)));
    const QImage image = icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(32, 32));
    QCOMPARE(image.pixel(7, 7), qRgb(0, 0, 255));
    QCOMPARE(image.pixel(24, 7), qRgb(128, 0, 0));
    QCOMPARE(image.pixel(24, 24), qRgb(128, 0, 128));
    QCOMPARE(qAlpha(image.pixel(7, 24)), 0);
    // The cross between the panes, two pixels wide.
    QCOMPARE(image.pixel(15, 7), qRgb(0, 0, 0));
    QCOMPARE(image.pixel(16, 7), qRgb(0, 0, 0));
    QCOMPARE(image.pixel(24, 15), qRgb(0, 0, 0));
    QCOMPARE(image.pixel(24, 16), qRgb(0, 0, 0));
}

void TestGridWindow::tabOrderAndFocus()
{
    // Guards against a tab order off Command1 to Command9, a label or shape in it, or focus elsewhere at start.
    Tessmir game({ScriptedRandom::fractionFor(30)});
    QVERIFY(QTest::qWaitForWindowActive(&game.window));
    QCOMPARE(QApplication::focusWidget(), game.button(u"Command1"_s));

    QStringList chain;
    QWidget *widget = game.button(u"Command1"_s);
    do {
        if (widget->focusPolicy() & Qt::TabFocus)
            chain.append(widget->objectName());
        widget = widget->nextInFocusChain();
    } while (widget != game.button(u"Command1"_s));
    QCOMPARE(chain, AllButtons());

    QStringList walked;
    for (int i = 0; i < AllButtons().size(); ++i) {
        walked.append(QApplication::focusWidget()->objectName());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(walked, AllButtons());
    QCOMPARE(QApplication::focusWidget(), game.button(u"Command1"_s));
}

void TestGridWindow::keysPressTheFocusedButton_data()
{
    QTest::addColumn<int>("tabs");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<QString>("counter");

    const Qt::KeyboardModifiers none;
    QTest::newRow("Space on > at start") << 0 << Qt::Key_Space << none << QPoint(48, 16) << QString();
    QTest::newRow("Return on > at start") << 0 << Qt::Key_Return << none << QPoint(48, 16) << QString();
    QTest::newRow("keypad Enter on > at start")
        << 0 << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier) << QPoint(48, 16) << QString();
    QTest::newRow("Return on 0к") << 2 << Qt::Key_Return << none << QPoint(16, 16) << u"1"_s;
    QTest::newRow("keypad Enter on the lower ||")
        << 3 << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier) << QPoint(16, 48) << QString();
}

void TestGridWindow::keysPressTheFocusedButton()
{
    // Guards against a focused button that the keyboard cannot press, with Space or with either Enter key.
    QFETCH(int, tabs);
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QPoint, cursor);
    QFETCH(QString, counter);
    Tessmir game({ScriptedRandom::fractionFor(30)});
    QVERIFY(QTest::qWaitForWindowActive(&game.window));
    for (int i = 0; i < tabs; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget *focused = QApplication::focusWidget();
    QTest::keyClick(focused, key, modifiers);
    QCOMPARE(game.cursor(), cursor);
    QCOMPARE(game.counter(), counter);
    QCOMPARE(QApplication::focusWidget(), focused);
}

void TestGridWindow::arrowsMoveTheCursor_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<QString>("spoken");
    QTest::newRow("left and up at the start stay") << u"LU"_s << QPoint(16, 16) << u"Строка 1, столбец 1, клетка 1"_s;
    QTest::newRow("five rights reach cell 26, a sixth stays")
        << u"RRRRRR"_s << QPoint(176, 16) << u"Строка 1, столбец 6, клетка 26"_s;
    QTest::newRow("four downs reach cell 5, a fifth stays")
        << u"DDDDD"_s << QPoint(16, 144) << u"Строка 5, столбец 1, клетка 5"_s;
    QTest::newRow("back left and up") << u"RRDDLU"_s << QPoint(48, 48) << u"Строка 2, столбец 2, клетка 7"_s;
    QTest::newRow("the far corner") << u"RRRRRDDDD"_s << QPoint(176, 144) << u"Строка 5, столбец 6, клетка 30"_s;
}

void TestGridWindow::arrowsMoveTheCursor()
{
    // Guards against buttons bound to the wrong move, a cursor square that does not follow the model, or a
    // screen reader told another cell than the one the cursor covers.
    QFETCH(QString, route);
    QFETCH(QPoint, cursor);
    QFETCH(QString, spoken);
    Tessmir game({ScriptedRandom::fractionFor(30)});
    game.play(route);
    QCOMPARE(game.cursor(), cursor);
    QCOMPARE(game.counter(), QString());
    QVERIFY(game.dialogs.events.isEmpty());
    QAccessibleInterface *shape1 = QAccessible::queryAccessibleInterface(game.child(u"Shape1"_s));
    QCOMPARE(shape1->text(QAccessible::Name), spoken);
    QCOMPARE(shape1->role(), QAccessible::Graphic);
    QCOMPARE(game.spoken(), spoken);
}

void TestGridWindow::checkSequence_data()
{
    QTest::addColumn<int>("hidden");
    QTest::addColumn<QString>("route");
    // Each message with the counter that Label2 shows while it is open.
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("counter");
    QTest::addColumn<bool>("won");

    QTest::newRow("a miss shows nothing") << 12 << u"RC"_s << QStringList() << u"1"_s << false;
    QTest::newRow("a win at the third check") << 12 << u"CRRCDC"_s << QStringList {u"3 ok"_s} << u"3"_s << true;
    QTest::newRow("cell 30 in the far corner") << 30 << u"RRRRRDDDDC"_s << QStringList {u"1 ok"_s} << u"1"_s << true;
    QTest::newRow("cell 1 won at once") << 1 << u"C"_s << QStringList {u"1 KK"_s, u"1 ok"_s} << u"1"_s << true;
    QTest::newRow("cell 1 missed") << 1 << u"RCDC"_s << QStringList {u"1 KK"_s, u"2 KK"_s} << u"2"_s << false;
    QTest::newRow("cell 1 missed, then won")
        << 1 << u"RCLC"_s << QStringList {u"1 KK"_s, u"2 KK"_s, u"2 ok"_s} << u"2"_s << true;
}

void TestGridWindow::checkSequence()
{
    // Guards against a check sequence out of order, "KK" or "ok" wrong, a wrong record, buttons on after a win,
    // or a win that a screen reader does not hear as its box opens.
    QFETCH(int, hidden);
    QFETCH(QString, route);
    QFETCH(QStringList, messages);
    QFETCH(QString, counter);
    QFETCH(bool, won);

    Tessmir game({ScriptedRandom::fractionFor(hidden)});
    game.dialogs.answers = {u"Игрок"_s};
    QStringList shown;
    QList<QList<bool>> buttonsWithMessage;
    // What a screen reader was told as the "ok" box opened, and as each "KK" box did: the count, which
    // must not wait behind a box that waits for the player.
    QStringList spokenWithOk;
    QStringList spokenWithKK;
    game.dialogs.onMessage = [&](const QString &text) {
        shown.append(game.counter() + u' ' + text);
        buttonsWithMessage.append(game.playButtonsEnabled());
        if (text == u"ok"_s)
            spokenWithOk.append(game.spoken());
        if (text == u"KK"_s)
            spokenWithKK.append(game.spoken() == u"Попыток: "_s + game.counter() ? u"count"_s : game.spoken());
    };
    QStringList countedAtPrompt;
    game.dialogs.onPrompt = [&](const QString &) {
        countedAtPrompt.append(game.counter());
    };

    game.play(route);

    QCOMPARE(shown, messages);
    QCOMPARE(game.counter(), counter);
    QCOMPARE(buttonsWithMessage, QList<QList<bool>>(messages.size(), AllOn()));
    if (won) {
        QCOMPARE(game.dialogs.prompts, QStringList {u"Введите ваше имя:"_s});
        QCOMPARE(countedAtPrompt, QStringList {counter});
        QCOMPARE(game.folder.logBytes(), RecordBytes(Igrok(), counter.toLatin1(), hidden));
        QCOMPARE(game.playButtonsEnabled(), AllOff());
        QCOMPARE(Form2Windows().size(), 1);
        QVERIFY(Form2Windows().constFirst()->isVisible());
    } else {
        QVERIFY(game.dialogs.prompts.isEmpty());
        QCOMPARE(game.folder.logBytes(), QByteArray());
        QCOMPARE(game.playButtonsEnabled(), AllOn());
        QVERIFY(Form2Windows().isEmpty());
    }
    for (const QString &name : {u"Command6"_s, u"Command7"_s, u"Command8"_s, u"Command9"_s, u"Label2"_s})
        QVERIFY(game.child(name)->isEnabled());
    // A screen reader reads the count after its caption, and hears both announced at the last check; the
    // win, as its box opens, and then the record.
    QCOMPARE(QAccessible::queryAccessibleInterface(game.child(u"Label2"_s))->text(QAccessible::Name), counter);
    const QString spoken = (won ? u"Квадрат найден! Попыток: "_s : u"Попыток: "_s) + counter;
    QCOMPARE(
        game.spoken(), won ? RecordAnnouncement(u"Игрок"_s, counter, u" Квадрат: "_s, std::int16_t(hidden)) : spoken);
    QCOMPARE(spokenWithOk, won ? QStringList {spoken} : QStringList());
    const auto kkBoxes
        = std::count_if(messages.cbegin(), messages.cend(), [](const QString &m) { return m.endsWith(u"KK"_s); });
    QCOMPARE(spokenWithKK, QStringList(kkBoxes, u"count"_s));
}

void TestGridWindow::counterRowReadsOnce()
{
    // Guards against a counter row that a screen reader reads "Попыток: Попыток: 1": the count is named by
    // its number and labelled by the caption, whose label reads for it.
    Tessmir game({ScriptedRandom::fractionFor(30)});
    QAccessibleInterface *count = QAccessible::queryAccessibleInterface(game.child(u"Label2"_s));
    QAccessibleInterface *caption = QAccessible::queryAccessibleInterface(game.child(u"Label1"_s));
    const auto labels = count->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.constFirst().first->object(), caption->object());
    QCOMPARE(caption->text(QAccessible::Name) + u' ' + count->text(QAccessible::Name), u"Попыток: 0"_s);
    game.play(u"RC");
    QCOMPARE(caption->text(QAccessible::Name) + u' ' + count->text(QAccessible::Name), u"Попыток: 1"_s);
    QCOMPARE(game.spoken(), u"Попыток: 1"_s);
}

void TestGridWindow::startAndNewGameAreSpoken()
{
    // Guards against a start or a new game that a screen reader does not hear, a cursor's place that only
    // a move tells, or a start announced again at each return to the window.
    Tessmir game({ScriptedRandom::fractionFor(30), ScriptedRandom::fractionFor(29)});
    QVERIFY(QTest::qWaitForWindowActive(&game.window));
    QTRY_COMPARE(game.spoken(), u"Строка 1, столбец 1, клетка 1"_s);
    QAccessibleInterface *board = QAccessible::queryAccessibleInterface(game.child(u"Shape31"_s));
    QCOMPARE(board->text(QAccessible::Name), u"Поле"_s);
    QCOMPARE(board->text(QAccessible::Description), u"Строка 1, столбец 1, клетка 1"_s);

    game.play(u"RDN");
    QCOMPARE(board->text(QAccessible::Description), u"Строка 2, столбец 2, клетка 7"_s);
    QCOMPARE(game.spoken(), u"Новая игра. Строка 2, столбец 2, клетка 7. Попыток: 0"_s);
    game.play(u"CN");
    QCOMPARE(game.spoken(), u"Новая игра. Строка 2, столбец 2, клетка 7. Попыток: 1"_s);

    QWidget other;
    other.show();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    game.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&game.window));
    QCoreApplication::processEvents();
    QCOMPARE(game.spoken(), u"Новая игра. Строка 2, столбец 2, клетка 7. Попыток: 1"_s);
}

void TestGridWindow::newGameAfterWinCountsOn()
{
    // Guards against a new game after a win that resets the counter, moves the cursor or leaves buttons off.
    Tessmir game({ScriptedRandom::fractionFor(12), ScriptedRandom::fractionFor(5)});
    game.dialogs.answers = {u"Игрок"_s, u"Игрок"_s};
    game.play(u"CRRCDC");
    QCOMPARE(game.counter(), u"3"_s);
    QCOMPARE(game.playButtonsEnabled(), AllOff());
    // Disabled buttons take no clicks.
    game.play(u"RDC");
    QCOMPARE(game.cursor(), QPoint(80, 48));
    QCOMPARE(game.counter(), u"3"_s);

    game.play(u"N");
    QCOMPARE(game.playButtonsEnabled(), AllOn());
    QCOMPARE(game.counter(), u"3"_s);
    QCOMPARE(game.cursor(), QPoint(80, 48));
    QCOMPARE(game.dialogs.messages, QStringList {u"ok"_s});

    // Cell 12 is hidden no more: the next check counts "4" and misses.
    game.play(u"C");
    QCOMPARE(game.counter(), u"4"_s);
    QCOMPARE(game.dialogs.messages, QStringList {u"ok"_s});

    game.play(u"LLDDDC");
    QCOMPARE(game.counter(), u"5"_s);
    QCOMPARE(game.dialogs.messages, (QStringList {u"ok"_s, u"ok"_s}));
    QCOMPARE(game.folder.logBytes(), RecordBytes(Igrok(), "3", 12).chopped(2) + RecordBytes(Igrok(), "5", 5));
}

void TestGridWindow::newGameMidGame()
{
    // Guards against a new game in the middle of a game that changes the counter or the cursor, or records.
    Tessmir game({ScriptedRandom::fractionFor(8), ScriptedRandom::fractionFor(6)});
    game.play(u"RCN");
    QCOMPARE(game.counter(), u"1"_s);
    QCOMPARE(game.cursor(), QPoint(48, 16));
    QCOMPARE(game.playButtonsEnabled(), AllOn());
    QVERIFY(game.dialogs.events.isEmpty());
    // The new hidden cell is the one under the cursor.
    game.dialogs.answers = {u"Игрок"_s};
    game.play(u"C");
    QCOMPARE(game.dialogs.messages, QStringList {u"ok"_s});
    QCOMPARE(game.folder.logBytes(), RecordBytes(Igrok(), "2", 6));
}

void TestGridWindow::recordsControls_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("won");
    QTest::newRow("Рекорды, then the empty label") << u"Command8"_s << u"Label2"_s << false;
    QTest::newRow("the empty label, then Рекорды") << u"Label2"_s << u"Command8"_s << false;
    QTest::newRow("the label after a win") << u"Label2"_s << u"Label2"_s << true;
    QTest::newRow("Рекорды after a win") << u"Command8"_s << u"Command8"_s << true;
}

void TestGridWindow::recordsControls()
{
    // Guards against a records control that makes a second window, does not show it, leaves the keyboard
    // on the game, or touches the game.
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, won);
    const QByteArray log = "\r\n old record\r\n";
    Tessmir game({ScriptedRandom::fractionFor(7)}, log);
    if (won) {
        game.play(u"RDC");
        QCOMPARE(game.playButtonsEnabled(), AllOff());
    } else {
        game.play(u"RC");
    }
    const QString counter = game.counter();
    const QPoint cursor = game.cursor();
    const QList<bool> enabled = game.playButtonsEnabled();
    const QByteArray logBefore = game.folder.logBytes();
    const int draws = game.random.draws;
    const qsizetype events = game.dialogs.events.size();

    QTest::mouseClick(game.child(first), Qt::LeftButton);
    QCOMPARE(Form2Windows().size(), 1);
    RecordsWindow *form2 = Form2Windows().constFirst();
    QVERIFY(form2->isVisible());
    if (!won)
        QCOMPARE(form2->Text1()->text(), QString::fromLatin1(log));
    // The window the player asked for takes the keyboard, also when it is open already.
    QVERIFY(QTest::qWaitForWindowActive(form2));
    game.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&game.window));

    QTest::mouseClick(game.child(second), Qt::LeftButton);
    QCOMPARE(Form2Windows(), QList<RecordsWindow *> {form2});
    QVERIFY(form2->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(form2));

    QCOMPARE(game.counter(), counter);
    QCOMPARE(game.cursor(), cursor);
    QCOMPARE(game.playButtonsEnabled(), enabled);
    QCOMPARE(game.folder.logBytes(), logBefore);
    QCOMPARE(game.random.draws, draws);
    QCOMPARE(game.dialogs.events.size(), events);
}

void TestGridWindow::recordsControlsWithoutLog()
{
    // Guards against a records control that, with no log to read, shows a window anyway or says nothing.
    Tessmir game({ScriptedRandom::fractionFor(7)}, QByteArray(), TempAppFolder::Log::NoFile);
    for (const QString &control : {u"Command8"_s, u"Label2"_s}) {
        game.dialogs.messages.clear();
        QTest::mouseClick(game.child(control), Qt::LeftButton);
        QCOMPARE(game.dialogs.messages.size(), 1);
        QVERIFY(game.dialogs.messages.constFirst().contains(u"rek.log"_s));
        QVERIFY(Form2Windows().isEmpty());
    }
    QCOMPARE(game.playButtonsEnabled(), AllOn());
}

void TestGridWindow::about()
{
    // Guards against a changed about text, an address that is not one, or "?" lost in the state Won.
    Tessmir game({ScriptedRandom::fractionFor(1)});
    const QString start = u"Игра <<tessmir>>Автор - Dravik. Посетите мой сайт "_s;
    game.play(u"R");
    QTest::mouseClick(game.button(u"Command9"_s), Qt::LeftButton);
    QCOMPARE(game.dialogs.messages.size(), 1);
    const QString about = game.dialogs.messages.constFirst();
    QVERIFY2(about.startsWith(start), qPrintable(about));
    const QUrl address(about.mid(start.size()), QUrl::StrictMode);
    QVERIFY(address.isValid());
    QVERIFY(!address.host().isEmpty());
    QVERIFY(!QStringView(about).mid(start.size()).contains(u' '));
    QCOMPARE(game.cursor(), QPoint(48, 16));
    QCOMPARE(game.counter(), QString());
    QVERIFY(game.dialogs.prompts.isEmpty());

    game.play(u"LC");
    QCOMPARE(game.playButtonsEnabled(), AllOff());
    game.dialogs.messages.clear();
    QTest::mouseClick(game.button(u"Command9"_s), Qt::LeftButton);
    QCOMPARE(game.dialogs.messages, QStringList {about});
}

void TestGridWindow::stacking()
{
    // Guards against the hatch over the cells, the cells over the cursor, or the check button under its
    // neighbours while none of them shows a focus ring: here "Новая игра" has it, which overlaps nothing.
    Tessmir game({ScriptedRandom::fractionFor(30)});
    QVERIFY(QTest::qWaitForWindowActive(&game.window));
    while (QApplication::focusWidget() != game.button(u"Command6"_s))
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    const QObjectList children = game.window.children();
    const auto level = [&](const QString &name) {
        return children.indexOf(game.child(name));
    };

    QCOMPARE(level(u"Shape31"_s), 0);
    for (const QString &cell : CellNames() + QStringList {u"Shape26"_s}) {
        QVERIFY2(level(cell) > level(u"Shape31"_s), qPrintable(cell));
        QVERIFY2(level(cell) < level(u"Shape1"_s), qPrintable(cell));
    }
    QVERIFY(level(u"Shape1"_s) < level(u"Label1"_s));
    QVERIFY(level(u"Label1"_s) < level(u"Label2"_s));
    for (const QString &button : AllButtons())
        QVERIFY2(level(u"Label2"_s) < level(button), qPrintable(button));
    for (const QString &neighbour : {u"Command1"_s, u"Command2"_s, u"Command4"_s, u"Command5"_s})
        QVERIFY2(level(neighbour) < level(u"Command3"_s), qPrintable(neighbour));

    // Where the check button overlaps its neighbours by one pixel, a click reaches it.
    for (const QPoint overlap : {QPoint(72, 224), QPoint(40, 224), QPoint(56, 216), QPoint(56, 232)})
        QCOMPARE(game.window.childAt(overlap), game.button(u"Command3"_s));
}

void TestGridWindow::focusRingIsSeenWhole_data()
{
    QTest::addColumn<int>("tabs");
    QTest::newRow("> at the start, before any key") << 0;
    QTest::newRow("< by Tab") << 1;
    QTest::newRow("0к by Tab") << 2;
    QTest::newRow("the lower ||, under 0к's edge") << 3;
    QTest::newRow("the upper ||, above 0к's edge") << 4;
}

void TestGridWindow::focusRingIsSeenWhole()
{
    // Guards against a focus ring that shows only after the first Tab, or one whose edge the check button
    // covers where it overlaps its neighbours.
    QFETCH(int, tabs);
    Tessmir game({ScriptedRandom::fractionFor(30)});
    QVERIFY(QTest::qWaitForWindowActive(&game.window));
    QPushButton *focused = game.button(AllButtons()[tabs]);
    const QRect place = focused->geometry();
    const QList<QPoint> edges = {QPoint(place.center().x(), place.top()), QPoint(place.center().x(), place.bottom()),
        QPoint(place.left(), place.center().y()), QPoint(place.right(), place.center().y())};
    const auto edgeColours = [&] {
        const QImage image = game.window.grab().toImage();
        QList<QRgb> colours;
        for (const QPoint edge : edges)
            colours.append(image.pixel(edge));
        return colours;
    };
    QList<QRgb> withRing;
    if (tabs == 0)
        withRing = edgeColours();
    // The same edges while "?", far from the play buttons, has the focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), game.button(u"Command9"_s));
    const QList<QRgb> without = edgeColours();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    for (int i = 0; i < tabs; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), focused);
    if (tabs != 0)
        withRing = edgeColours();

    for (qsizetype i = 0; i < edges.size(); ++i) {
        QVERIFY2(withRing[i] != without[i], qPrintable(u"no ring at %1, %2"_s.arg(edges[i].x()).arg(edges[i].y())));
        QCOMPARE(withRing[i], withRing.constFirst());
    }
}

void TestGridWindow::rendering()
{
    // Guards against a cursor without its fill, a hatch hidden by the cells, or cell borders off their pixels.
    Tessmir game({ScriptedRandom::fractionFor(30)});
    QImage image = game.window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(image.size(), QSize(225, 271));

    // The cursor on cell 1: its fill inside, its border over cell 1's border.
    for (const QPoint inside : {QPoint(17, 17), QPoint(32, 32), QPoint(47, 47)})
        QCOMPARE(image.pixel(inside), CursorFill);
    const QRgb desktop = DesktopColor().rgb();
    for (const QPoint edge : {QPoint(16, 30), QPoint(30, 16), QPoint(48, 30), QPoint(30, 48)})
        QCOMPARE(image.pixel(edge), desktop);

    // Cell 7's border on its four sides, one pixel wide, shared with its neighbours.
    const QPoint seven = CellPixel(7);
    for (int i = 1; i < 32; ++i) {
        QCOMPARE(image.pixel(seven + QPoint(0, i)), CellBorder);
        QCOMPARE(image.pixel(seven + QPoint(i, 0)), CellBorder);
        QCOMPARE(image.pixel(seven + QPoint(32, i)), CellBorder);
        QCOMPARE(image.pixel(seven + QPoint(i, 32)), CellBorder);
        QVERIFY(image.pixel(seven + QPoint(1, i)) != CellBorder);
        QVERIFY(image.pixel(seven + QPoint(i, 1)) != CellBorder);
    }
    // The hatch: lines rising to the right inside the unfilled cell 7 and in the margin between the
    // cells and Shape31's edge, with the window's own background between them.
    const QRect cellInside(seven + QPoint(1, 1), QSize(31, 31));
    const QRect margin(9, 9, 6, 175);
    for (const QRect area : {cellInside, margin}) {
        int hatched = 0;
        int clear = 0;
        for (int y = area.top() + 1; y <= area.bottom(); ++y) {
            for (int x = area.left(); x < area.right(); ++x) {
                if (image.pixel(x, y) == Hatch) {
                    ++hatched;
                    QCOMPARE(image.pixel(x + 1, y - 1), Hatch);
                } else {
                    ++clear;
                    QCOMPARE(image.pixel(x, y), game.window.palette().color(QPalette::Window).rgb());
                }
            }
        }
        QVERIFY(hatched > 0);
        QVERIFY(clear > hatched);
    }
    // Nothing of the board outside Shape31.
    QVERIFY(image.pixel(4, 4) != Hatch);
    QVERIFY(image.pixel(220, 100) != Hatch);
    QCOMPARE(image.pixel(8, 100), CellBorder);

    // Moved right, the cursor leaves cell 1 to its hatch and fills cell 6.
    game.play(u"R");
    image = game.window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(image.pixel(64, 32), CursorFill);
    QVERIFY(image.pixel(32, 32) != CursorFill);
    QCOMPARE(image.pixel(16, 30), CellBorder);
}

void TestGridWindow::darkThemeKeepsTheBoardReadable()
{
    // Guards against a board whose ground follows a dark theme while its hatch and lines keep their fixed
    // colours, which then hardly stand out from it.
    const auto ground = [] {
        Tessmir game({ScriptedRandom::fractionFor(30)});
        const QImage image = game.window.grab().toImage();
        // A pixel of cell 7's inside that neither the hatch nor a line covers.
        const QPoint seven = CellPixel(7);
        for (int y = 1; y < 32; ++y) {
            for (int x = 1; x < 32; ++x) {
                if (image.pixel(seven + QPoint(x, y)) != Hatch)
                    return std::pair {image.pixelColor(seven + QPoint(x, y)), image.pixelColor(4, 4)};
            }
        }
        return std::pair {QColor(Hatch), image.pixelColor(4, 4)};
    };
    const auto [lightGround, lightWindow] = ground();
    DarkPalette dark;
    const auto [darkGround, darkWindow] = ground();

    const auto figures = [](const QColor &colour) {
        return u"hatch %1:1, lines %2:1"_s.arg(ContrastRatio(colour, QColor(Hatch)), 0, 'f', 2)
            .arg(ContrastRatio(colour, QColor(CellBorder)), 0, 'f', 2);
    };
    qInfo("board ground: light palette %s: %s; dark palette %s: %s", qPrintable(lightGround.name()),
        qPrintable(figures(lightGround)), qPrintable(darkGround.name()), qPrintable(figures(darkGround)));
    // The theme did darken the window around the board.
    QCOMPARE(darkWindow, QApplication::palette().color(QPalette::Window));
    QVERIFY(ContrastRatio(darkWindow, lightWindow) > 3);
    QCOMPARE(darkGround, lightGround);
    QVERIFY(ContrastRatio(darkGround, QColor(Hatch)) >= 3);
    QVERIFY(ContrastRatio(darkGround, QColor(CellBorder)) >= 3);
}

void TestGridWindow::winOutcomes_data()
{
    QTest::addColumn<TempAppFolder::Log>("kind");
    QTest::addColumn<QString>("refusal"); // what makes the save fail once the log was read
    QTest::addColumn<bool>("made"); // the record stands in the records window
    QTest::addColumn<QByteArray>("logAfter");

    const QByteArray log = "\r\n old record\r\n";
    const QByteArray none = "<unreadable>";
    QTest::newRow("saved") << TempAppFolder::Log::Present << QString() << true << log + RecordBytes(Igrok(), "1", 7);
    QTest::newRow("save refused: no writer") << TempAppFolder::Log::Present << u"no writer"_s << true << log;
    QTest::newRow("save refused: rek removed at the prompt")
        << TempAppFolder::Log::Present << u"rek removed"_s << true << none;
    QTest::newRow("no record: no log file") << TempAppFolder::Log::NoFile << QString() << false << none;
    QTest::newRow("no record: no rek folder") << TempAppFolder::Log::NoFolder << QString() << false << none;
}

void TestGridWindow::winOutcomes()
{
    // Guards against a refused save that leaves the play buttons enabled, so that the same game is won
    // and recorded again; against a win without a log that asks for a name, disables the buttons or
    // forbids another check; against a failure that goes unreported or drops the shown record; and against
    // a record said as recorded before the save, or after a failed one.
    QFETCH(TempAppFolder::Log, kind);
    QFETCH(QString, refusal);
    QFETCH(bool, made);
    QFETCH(QByteArray, logAfter);

    Tessmir game({ScriptedRandom::fractionFor(7)}, "\r\n old record\r\n", kind);
    if (refusal == u"no writer")
        QVERIFY(QFile::remove(game.folder.path() + u"/rek-writer"_s));
    if (refusal == u"rek removed")
        game.dialogs.onPrompt = [&game](const QString &) {
            QDir(game.folder.path() + u"/rek"_s).removeRecursively();
        };
    game.dialogs.answers = {u"Игрок"_s};
    // What a screen reader had heard when the box that tells a refused save opened.
    QString heardAtRefusal;
    game.dialogs.onMessage = [&game, &heardAtRefusal](const QString &text) {
        if (text != u"ok"_s)
            heardAtRefusal = game.spoken();
    };
    game.play(u"RDC");

    const bool saved = made && refusal.isEmpty();
    QCOMPARE(game.dialogs.prompts.size(), made ? 1 : 0);
    QCOMPARE(game.dialogs.messages.size(), saved ? 1 : 2);
    QCOMPARE(game.dialogs.messages.constFirst(), u"ok"_s);
    if (!saved)
        QVERIFY2(game.dialogs.messages.constLast().contains(game.folder.path() + u"/rek"_s),
            qPrintable(game.dialogs.messages.constLast()));
    QCOMPARE(game.playButtonsEnabled(), made ? AllOff() : AllOn());
    QCOMPARE(game.folder.logBytes(), logAfter);
    QCOMPARE(Form2Windows().size(), made ? 1 : 0);
    if (made) {
        QVERIFY(Form2Windows().constFirst()->isVisible());
        QVERIFY(Form2Windows().constFirst()->Text1()->text().endsWith(u" Попыток: 1 Квадрат: 7"_s));
    }
    // A refused record is said after the box that tells the failure, with its reason, never as recorded.
    const QString found = u"Квадрат найден! Попыток: 1"_s;
    const QString record = u"Имя: Игрок Попыток: 1 Квадрат: 7"_s;
    if (saved) {
        QCOMPARE(game.spoken(), u"Рекорд записан. "_s + record);
    } else if (made) {
        QCOMPARE(heardAtRefusal, found);
        const QString said = game.spoken();
        QVERIFY2(said.startsWith(u"Рекорд не записан в файл рекордов: "_s) && said.endsWith(u". "_s + record),
            qPrintable(said));
        const QString reason = said.section(u": "_s, 1).section(u". Имя:"_s, 0, 0);
        QVERIFY2(
            !reason.isEmpty() && game.dialogs.messages.constLast().simplified().contains(reason), qPrintable(reason));
    } else {
        QCOMPARE(game.spoken(), found);
    }

    // A second check on the same square: after a record, the game is over; without one, it is tried again.
    game.play(u"C");
    QCOMPARE(game.dialogs.messages.count(u"ok"_s), made ? 1 : 2);
    QCOMPARE(game.dialogs.prompts.size(), made ? 1 : 0);
}

QTEST_MAIN(TestGridWindow)
#include "tst_gridwindow.moc"
