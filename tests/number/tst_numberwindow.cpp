// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "number/numbergame.h"
#include "number/numberwindow.h"
#include "platform/cp1251.h"
#include "platform/focusvisiblelineedit.h"
#include "platform/textview.h"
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
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTextLayout>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(TempAppFolder::Log)
Q_DECLARE_METATYPE(Qt::Key)
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

namespace
{
const QString CrLf = u"\r\n"_s;
const QString IntroBeforeAddress = u"Игра ''Зирмель''Автор - Dravik. Посетите мой сайт "_s;

// The author's address, which the start-up text and the intro text share.
QString Address()
{
    return NumberGame::IntroText.mid(IntroBeforeAddress.size());
}

// The start-up text of Text1, piece by piece.
QString StartUpText()
{
    return u"Игра "_s + QChar(u'"') + u"Зирмель"_s + QChar(u'"') + u"Автор - Dravik. Посетите мой "_s + CrLf
        + u"сайт "_s + Address() + CrLf;
}

QList<float> FractionsFor(const QList<int> &secrets)
{
    QList<float> fractions;
    for (int secret : secrets)
        fractions.append(ScriptedRandom::fractionFor(secret));
    return fractions;
}

// vorlek as it starts, with a records log of the test's choosing and the secret numbers drawn in turn.
struct Vorlek : ScriptedGame<NumberWindow> {
    explicit Vorlek(const QList<int> &secrets = {1234}, const QByteArray &log = QByteArray(),
        TempAppFolder::Log kind = TempAppFolder::Log::Present)
        : ScriptedGame(FractionsFor(secrets), 500.5f, log, kind)
    {
    }

    TextView *text1() const { return child<TextView>(u"Text1"_s); }
    QLineEdit *text2() const { return child<QLineEdit>(u"Text2"_s); }
    QLabel *label2() const { return child<QLabel>(u"Label2"_s); }

    // Types as the player does, one key at a time, Cyrillic letters included.
    void type(const QString &text) const
    {
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::Click, text2(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }

    void click(const QString &name) const { QTest::mouseClick(button(name), Qt::LeftButton); }

    void guess(const QString &text) const
    {
        type(text);
        click(u"Command1"_s);
    }
};

// The caret stands after the last character and the view shows it.
bool CaretAtEndAndVisible(const TextView *text1)
{
    return text1->caretPosition() == text1->byteCount() && !text1->hasSelection()
        && text1->viewport()->rect().contains(text1->caretRect());
}
} // namespace

class TestNumberWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void geometry_data();
    void geometry();
    void stacking();
    void captionsAndSpokenNames_data();
    void captionsAndSpokenNames();
    void window();
    void recordsWindowAndRecords();
    void icon();
    void startUp();
    void text2IsGreenOnScreen();
    void text2StaysReadableInADarkTheme();
    void text1IsReadOnlyButSelectable();
    void text1WrapsWithAVerticalScrollBarOnly();
    void focusStartsInText2AndTabWalksTheButtons();
    void missesGoIntoTheTranscript_data();
    void missesGoIntoTheTranscript();
    void lastLineStaysInView();
    void keys_data();
    void keys();
    void winRecordsTheGuessesBeforeIt_data();
    void winRecordsTheGuessesBeforeIt();
    void okStaysDisabledAfterAWin();
    void logFailureEndsTheGuess_data();
    void logFailureEndsTheGuess();
    void newGame_data();
    void newGame();
    void recordsButtonShowsOneReadOnlyWindow();
    void programEndsWithItsLastWindow_data();
    void programEndsWithItsLastWindow();
    // Last: it ends the program, as far as a test can.
    void exitHidesEveryWindow();
};

void TestNumberWindow::cleanup()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(Form2Windows().size(), 0);
}

void TestNumberWindow::geometry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips");

    QTest::newRow("Text1") << u"Text1"_s << QRect(120, 120, 4455, 1455);
    QTest::newRow("Text2") << u"Text2"_s << QRect(120, 1680, 2175, 375);
    QTest::newRow("Command1") << u"Command1"_s << QRect(2400, 1680, 495, 375);
    QTest::newRow("Label1") << u"Label1"_s << QRect(3000, 1680, 855, 255);
    QTest::newRow("Label2") << u"Label2"_s << QRect(3840, 1680, 735, 255);
    QTest::newRow("Command2") << u"Command2"_s << QRect(120, 2160, 1215, 255);
    QTest::newRow("Command3") << u"Command3"_s << QRect(1440, 2160, 1215, 255);
    QTest::newRow("Command4") << u"Command4"_s << QRect(2760, 2160, 1215, 255);
}

void TestNumberWindow::geometry()
{
    // Guards against a control misplaced or missized, or made under another name.
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    Vorlek vorlek;
    QWidget *control = vorlek.child(name);
    QVERIFY(control);
    QCOMPARE(control->parentWidget(), &vorlek.window);
    QCOMPARE(control->geometry(), QRect(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15));
    QVERIFY(control->isVisible());
    QVERIFY(control->isEnabled());
}

void TestNumberWindow::stacking()
{
    // Guards against labels drawn over the boxes and buttons, or Label1 drawn over Label2 where they overlap.
    Vorlek vorlek;
    QStringList order;
    for (QObject *child : vorlek.window.children()) {
        // The screen reader's announcer is never shown.
        if (child->isWidgetType() && !static_cast<QWidget *>(child)->isHidden())
            order.append(child->objectName());
    }
    QCOMPARE(order.size(), 8);
    QCOMPARE(order.indexOf(u"Label1"_s), 0);
    QCOMPARE(order.indexOf(u"Label2"_s), 1);
}

void TestNumberWindow::captionsAndSpokenNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption"); // none for the text boxes
    QTest::addColumn<QString>("spoken");

    QTest::newRow("Text1") << u"Text1"_s << QString() << u"Ход игры"_s;
    QTest::newRow("Text2") << u"Text2"_s << QString() << u"Ваше число"_s;
    QTest::newRow("Command1, Cyrillic O and K") << u"Command1"_s << u"\u041E\u041A"_s << u"ОК"_s;
    QTest::newRow("Label1, a space before the colon") << u"Label1"_s << u"Попыток :"_s << u"Попыток :"_s;
    QTest::newRow("Label2, read after Label1") << u"Label2"_s << u"0"_s << u"0"_s;
    QTest::newRow("Command2") << u"Command2"_s << u"Новая игра"_s << u"Новая игра"_s;
    QTest::newRow("Command3") << u"Command3"_s << u"Рекорды"_s << u"Рекорды"_s;
    QTest::newRow("Command4") << u"Command4"_s << u"Выход"_s << u"Выход"_s;
}

void TestNumberWindow::captionsAndSpokenNames()
{
    // Guards against Latin letters in "ОК", a caption with an access key, a button made a default one, a
    // control that a screen reader announces by nothing or by its object name, and a counter whose
    // number the reader cannot reach.
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, spoken);
    Vorlek vorlek;
    QWidget *control = vorlek.child(name);
    const QString fault = CaptionFault(control, caption, spoken);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QCOMPARE(control->accessibleName(), spoken);

    // The counter's name follows its number, and Label1 labels it: the row reads "Попыток : 1" once.
    if (name == u"Label2"_s) {
        QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(control);
        const auto labels = reader->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.constFirst().first->object(), vorlek.child(u"Label1"_s));
        vorlek.guess(u"5"_s);
        QCOMPARE(reader->text(QAccessible::Name), u"1"_s);
        vorlek.click(u"Command2"_s);
        QCOMPARE(reader->text(QAccessible::Name), u"0"_s);
    }
}

void TestNumberWindow::window()
{
    // Guards against a resizable window, a lost caption, or one of another kind than a fixed main window:
    // with a minimize or maximize box, or without a task-bar entry.
    Vorlek vorlek;
    const QWidget &form1 = vorlek.window;
    QCOMPARE(form1.objectName(), u"Form1"_s);
    QCOMPARE(form1.windowTitle(), u"Falderon 2.1"_s);
    const QString fault = FixedWindowFault(form1, WindowKind::Main, QSize(312, 168));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QVERIFY(!form1.windowIcon().isNull());
    QVERIFY(form1.windowIcon().availableSizes().contains(QSize(32, 32)));
}

void TestNumberWindow::recordsWindowAndRecords()
{
    // Guards against vorlek's records window in another size, one whose records the player can edit, or
    // records labelled with a wrong letter or space.
    constexpr RecordsWindowSettings settings = NumberWindow::RecordsSettings;
    QCOMPARE(QSize(settings.clientWidth, settings.clientHeight), QSize(2310, 5535));
    QCOMPARE(QSize(settings.textWidth, settings.textHeight), QSize(2295, 5535));
    QVERIFY(!settings.editable);
    QCOMPARE(Cp1251::Encode(NumberWindow::DetailLabel).toHex(' '), QByteArray("20 d7 e8 f1 eb ee 3a 20"));
}

void TestNumberWindow::icon()
{
    // Guards against an icon of the wrong size, an opaque background or a face in colours beyond 16.
    Vorlek vorlek;
    const QImage image = vorlek.window.windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(32, 32));
    for (const QPoint corner : {QPoint(0, 0), QPoint(31, 0), QPoint(0, 31), QPoint(31, 31)})
        QCOMPARE(qAlpha(image.pixel(corner)), 0);
    const QColor middle = image.pixelColor(16, 16);
    QCOMPARE(middle.alpha(), 255);
    QVERIFY(middle.red() == middle.green() && middle.green() == middle.blue());
    QSet<QRgb> colours;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x)
            colours.insert(image.pixel(x, y));
    }
    QVERIFY(colours.size() <= 16);
}

void TestNumberWindow::startUp()
{
    // Guards against a start-up text with apostrophes, a lost line break, a missing final CR LF, or an
    // address that differs from the new game's; and against a Load that does more than draw once.
    Vorlek vorlek;
    QVERIFY(!Address().isEmpty());
    QVERIFY(!Address().contains(u' '));
    QCOMPARE(vorlek.text1()->text(), StartUpText());
    QCOMPARE(
        vorlek.text1()->text(), u"Игра \"Зирмель\"Автор - Dravik. Посетите мой \r\nсайт "_s + Address() + u"\r\n"_s);
    QCOMPARE(vorlek.text2()->text(), QString());
    QCOMPARE(vorlek.label2()->text(), u"0"_s);
    QVERIFY(vorlek.button(u"Command1"_s)->isEnabled());
    QCOMPARE(vorlek.random.draws, 1);
    QCOMPARE(vorlek.random.seeds, QList<double> {500.5});
    QVERIFY(Form2Windows().isEmpty());
    QVERIFY(vorlek.dialogs.events.isEmpty());
}

void TestNumberWindow::text2IsGreenOnScreen()
{
    // Guards against a back colour that is set in the palette but not drawn, or one set on the wrong box.
    Vorlek vorlek;
    QVERIFY(QTest::qWaitForWindowExposed(&vorlek.window));
    // The box whose caret and focus frame stand out from the green.
    QVERIFY(qobject_cast<FocusVisibleLineEdit *>(vorlek.text2()));
    const QImage text2 = vorlek.text2()->grab().toImage();
    const QPoint inside(text2.width() * 3 / 4, text2.height() / 2);
    QCOMPARE(text2.pixelColor(inside), QColor(0, 192, 0));

    const QImage text1 = vorlek.text1()->viewport()->grab().toImage();
    QCOMPARE(text1.pixelColor(text1.width() - 2, text1.height() - 2), QApplication::palette().color(QPalette::Base));
}

void TestNumberWindow::text2StaysReadableInADarkTheme()
{
    // Guards against the light text of a dark theme on the fixed green, which hardly stands out from it.
    const QColor green(0, 192, 0);
    const auto textContrast = [&] {
        Vorlek vorlek;
        vorlek.type(u"8888"_s);
        // Without the focus, so that no caret is drawn.
        vorlek.button(u"Command2"_s)->setFocus();
        const QImage image = vorlek.text2()->grab().toImage();
        double best = 1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = image.width() / 8; x < image.width() / 2; ++x) {
                if (image.pixelColor(x, y) != green)
                    continue;
                // The text's pixels are the ones on the green's row that differ most from it.
                for (int glyph = x; glyph < image.width() / 2; ++glyph)
                    best = std::max(best, ContrastRatio(image.pixelColor(glyph, y), green));
                break;
            }
        }
        return best;
    };
    const double light = textContrast();
    DarkPalette dark;
    const double darkened = textContrast();
    qInfo("text on the green box: light palette %.2f:1, dark palette %.2f:1", light, darkened);
    QVERIFY(darkened >= 4.5);
    QCOMPARE(darkened, light);
}

void TestNumberWindow::text1IsReadOnlyButSelectable()
{
    // Guards against a transcript the player can type into, or one that cannot be selected or copied from.
    Vorlek vorlek;
    TextView *text1 = vorlek.text1();
    QVERIFY(text1->isReadOnly());
    QTest::mouseClick(text1->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    QCOMPARE(vorlek.window.focusWidget(), text1);

    QTest::keyClicks(text1, u"12"_s);
    QTest::keyClick(text1, Qt::Key_Backspace);
    QTest::keyClick(text1, Qt::Key_Delete);
    QTest::keyClick(text1, Qt::Key_Return);
    QCOMPARE(text1->text(), StartUpText());

    QTest::keyClick(text1, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(text1, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(text1->selectedText(), StartUpText());
    QCOMPARE(text1->text(), StartUpText());
}

void TestNumberWindow::text1WrapsWithAVerticalScrollBarOnly()
{
    // Guards against a horizontal scroll bar, or a long line that runs out of view instead of wrapping.
    Vorlek vorlek;
    QVERIFY(QTest::qWaitForWindowExposed(&vorlek.window));
    vorlek.click(u"Command2"_s);
    TextView *text1 = vorlek.text1();
    QCOMPARE(text1->text(), NumberGame::IntroText);
    QCOMPARE(text1->lineEnd(0), text1->byteCount());
    QVERIFY(text1->rowAround(0).second < text1->byteCount());
    QVERIFY(text1->verticalScrollBar()->isVisible());
    QVERIFY(!text1->horizontalScrollBar()->isVisible());
    QCOMPARE(text1->horizontalScrollBar()->maximum(), 0);
}

void TestNumberWindow::focusStartsInText2AndTabWalksTheButtons()
{
    // Guards against the focus starting in the transcript or on a button, or a Tab order off the table.
    Vorlek vorlek;
    QVERIFY(QTest::qWaitForWindowActive(&vorlek.window));
    QCOMPARE(QApplication::focusWidget(), vorlek.child(u"Text2"_s));

    const QStringList walk {u"Command1"_s, u"Command2"_s, u"Command3"_s, u"Command4"_s, u"Text2"_s};
    for (const QString &next : walk) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), next);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget()->objectName(), u"Command4"_s);
}

void TestNumberWindow::missesGoIntoTheTranscript_data()
{
    QTest::addColumn<QStringList>("guesses");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("counter");

    QTest::newRow("below") << QStringList {u"5"_s} << u"\r\n5-Больше!"_s << u"1"_s;
    QTest::newRow("above") << QStringList {u"9999"_s} << u"\r\n9999-Меньше!"_s << u"1"_s;
    QTest::newRow("empty") << QStringList {QString()} << u"\r\n-Больше!"_s << u"1"_s;
    QTest::newRow("letters and spaces kept") << QStringList {u" 12 штук"_s} << u"\r\n 12 штук-Больше!"_s << u"1"_s;
    QTest::newRow("above 10000") << QStringList {u"10001"_s} << u"\r\n10001-Меньше!"_s << u"1"_s;
    QTest::newRow("three") << QStringList {u"1"_s, u"20000"_s, u"abc"_s}
                           << u"\r\n1-Больше!\r\n20000-Меньше!\r\nabc-Больше!"_s << u"3"_s;
}

void TestNumberWindow::missesGoIntoTheTranscript()
{
    // Guards against a lost or doubled line end, a line with the value instead of the text typed, an input
    // box left full, a counter not raised, the caret left behind, the focus moved back to Text2, or an
    // answer that a screen reader does not hear.
    QFETCH(QStringList, guesses);
    QFETCH(QString, lines);
    QFETCH(QString, counter);
    Vorlek vorlek;

    for (const QString &text : std::as_const(guesses)) {
        vorlek.guess(text);
        QCOMPARE(vorlek.text2()->text(), QString());
        QCOMPARE(vorlek.window.focusWidget(), vorlek.child(u"Command1"_s));
        // A screen reader is told the line just added and the new count.
        const QString transcript = vorlek.text1()->text();
        QCOMPARE(vorlek.spoken(),
            transcript.mid(transcript.lastIndexOf(CrLf) + 2) + u" Попыток : "_s + vorlek.label2()->text());
    }
    QCOMPARE(vorlek.text1()->text(), StartUpText() + lines);
    QCOMPARE(vorlek.label2()->text(), counter);
    QVERIFY(CaretAtEndAndVisible(vorlek.text1()));
    QVERIFY(vorlek.button(u"Command1"_s)->isEnabled());
    QVERIFY(vorlek.dialogs.events.isEmpty());
    QVERIFY(Form2Windows().isEmpty());
}

void TestNumberWindow::lastLineStaysInView()
{
    // Guards against a transcript that, once it overflows, shows its top instead of the line just added.
    Vorlek vorlek;
    QVERIFY(QTest::qWaitForWindowExposed(&vorlek.window));
    TextView *text1 = vorlek.text1();
    QScrollBar *bar = text1->verticalScrollBar();
    for (int n = 1; n <= 30; ++n) {
        vorlek.guess(QString::number(n));
        QVERIFY(CaretAtEndAndVisible(text1));
        QCOMPARE(bar->value(), bar->maximum());
    }
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(vorlek.label2()->text(), u"30"_s);
}

void TestNumberWindow::keys_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("guesses");

    QTest::newRow("Return in Text2") << u"Text2"_s << Qt::Key_Return << Qt::KeyboardModifiers() << false;
    QTest::newRow("keypad Enter in Text2")
        << u"Text2"_s << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier) << false;
    QTest::newRow("Space on Command1") << u"Command1"_s << Qt::Key_Space << Qt::KeyboardModifiers() << true;
    QTest::newRow("Return on Command1") << u"Command1"_s << Qt::Key_Return << Qt::KeyboardModifiers() << true;
    QTest::newRow("keypad Enter on Command1")
        << u"Command1"_s << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier) << true;
}

void TestNumberWindow::keys()
{
    // Guards against a default button or a handler of Enter that makes a guess without a press of "ОК",
    // and against an "ОК" with the focus that Return or keypad Enter does not press.
    QFETCH(QString, target);
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, guesses);
    Vorlek vorlek;
    vorlek.type(u"77"_s);
    QWidget *control = vorlek.child(target);
    control->setFocus();
    QTest::keyClick(control, key, modifiers);

    if (guesses) {
        QCOMPARE(vorlek.text1()->text(), StartUpText() + u"\r\n77-Больше!"_s);
        QCOMPARE(vorlek.label2()->text(), u"1"_s);
        QCOMPARE(vorlek.text2()->text(), QString());
    } else {
        QCOMPARE(vorlek.text1()->text(), StartUpText());
        QCOMPARE(vorlek.label2()->text(), u"0"_s);
        QCOMPARE(vorlek.text2()->text(), u"77"_s);
    }
    QCOMPARE(vorlek.random.draws, 1);
}

void TestNumberWindow::winRecordsTheGuessesBeforeIt_data()
{
    QTest::addColumn<QStringList>("misses");
    QTest::addColumn<QString>("recorded");
    QTest::addColumn<QString>("counter");

    QTest::newRow("first guess") << QStringList() << u"0"_s << u"1"_s;
    QTest::newRow("after three misses") << QStringList {u"1"_s, u"9999"_s, QString()} << u"3"_s << u"4"_s;
}

void TestNumberWindow::winRecordsTheGuessesBeforeIt()
{
    // Guards against a counter raised before the record, a record with the wrong label or number, steps
    // out of order around the prompt, a box of the window's own, or a win that a screen reader does not
    // hear before the prompt.
    QFETCH(QStringList, misses);
    QFETCH(QString, recorded);
    QFETCH(QString, counter);
    const QString oldLog = u"\r\n Имя: Петя Попыток: 12 Число: 77"_s;
    Vorlek vorlek({1234}, Cp1251::Encode(oldLog));
    vorlek.dialogs.answers = QStringList {u"Вася"_s};
    for (const QString &text : std::as_const(misses))
        vorlek.guess(text);
    const QString beforeWin = vorlek.text1()->text();

    bool asked = false;
    vorlek.dialogs.onPrompt = [&](const QString &) {
        asked = true;
        // While the name is asked: the win line is shown, nothing after the record has been done yet.
        QCOMPARE(vorlek.text1()->text(), beforeWin + u"\r\nВы угадали!Число :1234"_s);
        QCOMPARE(vorlek.label2()->text(), recorded);
        QCOMPARE(vorlek.text2()->text(), u"1234 штук"_s);
        QVERIFY(vorlek.button(u"Command1"_s)->isEnabled());
        QVERIFY(vorlek.records.existing());
        QVERIFY(!vorlek.records.existing()->isVisible());
        QCOMPARE(vorlek.spoken(), u"Вы угадали!Число :1234"_s);
    };
    vorlek.guess(u"1234 штук"_s);

    QVERIFY(asked);
    QCOMPARE(vorlek.dialogs.prompts, QStringList {u"Введите ваше имя:"_s});
    QVERIFY(vorlek.dialogs.messages.isEmpty());
    const QString record = u"\r\n Имя: Вася Попыток: "_s + recorded + u" Число: 1234"_s;
    QCOMPARE(vorlek.folder.logBytes(), Cp1251::Encode(QString(oldLog + record + CrLf)));
    QCOMPARE(vorlek.text1()->text(), beforeWin + u"\r\nВы угадали!Число :1234"_s);
    QCOMPARE(vorlek.label2()->text(), counter);
    // The last word is the record, which carries the count: a second line at once would take its place
    // before a screen reader reads it.
    QCOMPARE(vorlek.spoken(), u"Рекорд записан. Имя: Вася Попыток: "_s + recorded + u" Число: 1234"_s);
    QCOMPARE(vorlek.text2()->text(), QString());
    QVERIFY(CaretAtEndAndVisible(vorlek.text1()));
    QVERIFY(!vorlek.button(u"Command1"_s)->isEnabled());
    RecordsWindow *form2 = vorlek.records.existing();
    QVERIFY(form2);
    QVERIFY(form2->isVisible());
    QCOMPARE(form2->Text1()->text(), oldLog + record);
}

void TestNumberWindow::okStaysDisabledAfterAWin()
{
    // Guards against a second guess after a win, or an input box shut along with "ОК".
    Vorlek vorlek({42});
    vorlek.guess(u"42"_s);
    QPushButton *command1 = vorlek.button(u"Command1"_s);
    QVERIFY(!command1->isEnabled());
    const QString transcript = vorlek.text1()->text();
    const QByteArray log = vorlek.folder.logBytes();

    QVERIFY(vorlek.text2()->isEnabled());
    QVERIFY(!vorlek.text2()->isReadOnly());
    vorlek.type(u"42"_s);
    QCOMPARE(vorlek.text2()->text(), u"42"_s);
    vorlek.click(u"Command1"_s);
    command1->click();
    QVERIFY(!command1->isEnabled());
    QCOMPARE(vorlek.text1()->text(), transcript);
    QCOMPARE(vorlek.label2()->text(), u"1"_s);
    QCOMPARE(vorlek.text2()->text(), u"42"_s);
    QCOMPARE(vorlek.folder.logBytes(), log);
    QCOMPARE(vorlek.dialogs.prompts.size(), 1);
    QVERIFY(vorlek.button(u"Command2"_s)->isEnabled());
    QVERIFY(vorlek.button(u"Command3"_s)->isEnabled());
    QVERIFY(vorlek.button(u"Command4"_s)->isEnabled());
}

void TestNumberWindow::logFailureEndsTheGuess_data()
{
    QTest::addColumn<TempAppFolder::Log>("kind");
    QTest::addColumn<bool>("noWriter");
    QTest::addColumn<bool>("prompted");

    QTest::newRow("no log file") << TempAppFolder::Log::NoFile << false << false;
    QTest::newRow("no rek folder") << TempAppFolder::Log::NoFolder << false << false;
    QTest::newRow("no writer") << TempAppFolder::Log::Present << true << true;
}

void TestNumberWindow::logFailureEndsTheGuess()
{
    // Guards against a guess that goes on after a failed records entry: the input box emptied, the
    // counter raised or the caret moved although the record was not made.
    QFETCH(TempAppFolder::Log, kind);
    QFETCH(bool, noWriter);
    QFETCH(bool, prompted);
    Vorlek vorlek({1234}, QByteArray("old"), kind);
    if (noWriter)
        QVERIFY(QFile::remove(vorlek.folder.path() + u"/rek-writer"_s));
    vorlek.dialogs.answers = QStringList {u"Вася"_s};

    vorlek.guess(u"1234"_s);
    QCOMPARE(vorlek.dialogs.messages.size(), 1);
    QVERIFY(!vorlek.dialogs.messages.first().isEmpty());
    QCOMPARE(vorlek.dialogs.prompts.size(), prompted ? 1 : 0);
    QCOMPARE(vorlek.text1()->text(), StartUpText() + u"\r\nВы угадали!Число :1234"_s);
    QCOMPARE(vorlek.text2()->text(), u"1234"_s);
    QCOMPARE(vorlek.label2()->text(), u"0"_s);
    QVERIFY(vorlek.text1()->caretPosition() != vorlek.text1()->byteCount());
    if (prompted) {
        // The failure came at the save: the record stands in the shown window and "ОК" is disabled.
        QVERIFY(!vorlek.button(u"Command1"_s)->isEnabled());
        QVERIFY(vorlek.records.existing() && vorlek.records.existing()->isVisible());
        QCOMPARE(vorlek.folder.logBytes(), QByteArray("old"));
    } else {
        QVERIFY(vorlek.button(u"Command1"_s)->isEnabled());
        QVERIFY(Form2Windows().isEmpty());
        QVERIFY(!vorlek.folder.logExists());
    }
}

void TestNumberWindow::newGame_data()
{
    QTest::addColumn<QStringList>("guesses");
    QTest::addColumn<bool>("won");

    QTest::newRow("after a win") << QStringList {u"1"_s, u"1234"_s} << true;
    QTest::newRow("in the middle of a game") << QStringList {u"1"_s, u"2"_s} << false;
}

void TestNumberWindow::newGame()
{
    // Guards against a new game that leaves "ОК" disabled, keeps the counter or transcript, draws no new
    // number, touches the input box, the records window or the records file, or is not announced.
    QFETCH(QStringList, guesses);
    QFETCH(bool, won);
    Vorlek vorlek({1234, 42}, QByteArray("\r\n Имя: a Попыток: 1 Число: 2"));
    vorlek.dialogs.answers = QStringList {u"Вася"_s};
    for (const QString &text : std::as_const(guesses))
        vorlek.guess(text);
    QCOMPARE(vorlek.button(u"Command1"_s)->isEnabled(), !won);
    const QByteArray log = vorlek.folder.logBytes();
    const QString records = won ? vorlek.records.existing()->Text1()->text() : QString();
    vorlek.type(u"и ещё"_s);

    vorlek.click(u"Command2"_s);
    QVERIFY(vorlek.button(u"Command1"_s)->isEnabled());
    QCOMPARE(vorlek.label2()->text(), u"0"_s);
    QCOMPARE(vorlek.spoken(), u"Новая игра. Попыток : 0"_s);
    QCOMPARE(vorlek.text1()->text(), NumberGame::IntroText);
    QCOMPARE(vorlek.text2()->text(), u"и ещё"_s);
    QCOMPARE(vorlek.folder.logBytes(), log);
    QCOMPARE(vorlek.random.draws, 2);
    QCOMPARE(Form2Windows().size(), won ? 1 : 0);
    if (won) {
        QCOMPARE(vorlek.records.existing()->Text1()->text(), records);
        QVERIFY(vorlek.records.existing()->isVisible());
    }
    QVERIFY(vorlek.dialogs.messages.isEmpty());

    // The new number is in play, and the first line follows the intro text directly.
    vorlek.text2()->clear();
    vorlek.guess(u"42"_s);
    QCOMPARE(vorlek.text1()->text(), NumberGame::IntroText + u"\r\nВы угадали!Число :42"_s);
    QCOMPARE(vorlek.label2()->text(), u"1"_s);
    QVERIFY(!vorlek.button(u"Command1"_s)->isEnabled());
}

void TestNumberWindow::recordsButtonShowsOneReadOnlyWindow()
{
    // Guards against a second records window, one that the player can edit, one that leaves the keyboard
    // on the game, or one that blocks the game.
    const QByteArray log("\r\n Имя: a Попыток: 1 Число: 2");
    Vorlek vorlek({1234}, log);
    vorlek.click(u"Command3"_s);
    RecordsWindow *form2 = vorlek.records.existing();
    QVERIFY(form2 && QTest::qWaitForWindowActive(form2));
    vorlek.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&vorlek.window));
    // Asked for again while it is open, the window comes back to the player.
    vorlek.click(u"Command3"_s);
    QVERIFY(QTest::qWaitForWindowActive(form2));

    QCOMPARE(Form2Windows().size(), 1);
    QVERIFY(form2->isVisible());
    QVERIFY(!form2->isModal());
    QVERIFY(form2->Text1()->isReadOnly());
    QCOMPARE(form2->Text1()->text(), Cp1251::Decode(log));
    QVERIFY(vorlek.dialogs.events.isEmpty());

    vorlek.guess(u"5"_s);
    QCOMPARE(vorlek.label2()->text(), u"1"_s);
    QCOMPARE(vorlek.text1()->text(), StartUpText() + u"\r\n5-Больше!"_s);
}

void TestNumberWindow::programEndsWithItsLastWindow_data()
{
    QTest::addColumn<bool>("mainClosesFirst");

    QTest::newRow("main window closed first") << true;
    QTest::newRow("records window closed first") << false;
}

void TestNumberWindow::programEndsWithItsLastWindow()
{
    // Guards against a records window that closes with the main window, a program that ends with the
    // first of its two windows that the player closes, or one that runs on once both are closed.
    QFETCH(bool, mainClosesFirst);
    Vorlek vorlek;
    vorlek.click(u"Command3"_s);
    RecordsWindow *form2 = vorlek.records.existing();
    QVERIFY(form2 && form2->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(form2));

    QWidget &first = mainClosesFirst ? static_cast<QWidget &>(vorlek.window) : *form2;
    QWidget &second = mainClosesFirst ? *form2 : static_cast<QWidget &>(vorlek.window);
    const ClosedInTurn seen = CloseInTurn(first, second);
    QVERIFY2(seen.ranOnAfterFirst, "vorlek ended with the first window, or closed the other with it");
    QVERIFY2(seen.endedWithSecond, "vorlek did not end with its last window");
    QVERIFY(vorlek.dialogs.events.isEmpty());
}

void TestNumberWindow::exitHidesEveryWindow()
{
    // Guards against "Выход" closing only the main window and leaving the records window open.
    Vorlek vorlek;
    vorlek.click(u"Command3"_s);
    QVERIFY(vorlek.records.existing()->isVisible());

    vorlek.click(u"Command4"_s);
    QVERIFY(!vorlek.window.isVisible());
    QVERIFY(!vorlek.records.existing()->isVisible());
    QCOMPARE(vorlek.folder.logBytes(), QByteArray());
}

QTEST_MAIN(TestNumberWindow)
#include "tst_numberwindow.moc"
