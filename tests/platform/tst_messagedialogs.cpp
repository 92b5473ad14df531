// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/application.h"
#include "platform/messagedialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

using namespace Qt::StringLiterals;

namespace
{
// Both the setup call and the box checks read this constant, so the title given to the application
// is the one each box must show.
const QString Title = u"tessmir"_s;

// Runs the inspection once the box opened by the caller is on screen, however long it takes to come,
// then closes the box if the inspection left it open, so that a failed check cannot leave the test
// waiting for ever. The looking ends with the context, an object of the test.
void WhileBoxIsOpen(QObject *context, std::function<void(QDialog *box)> inspect)
{
    // The caller arms this before opening the box, because the call that opens it blocks and its
    // nested event loop is what lets the timer fire. The lambda is mutable so that the captured
    // function can be moved on to the next attempt.
    QTimer::singleShot(10, context, [context, inspect = std::move(inspect)]() mutable {
        // The cast yields null both when nothing modal is open and when the modal widget is no
        // dialog; either way the search goes on.
        auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!box) {
            // Each shot fires once, so the wait continues by arming a new one. The return is
            // needed because the inspection has just been moved away.
            WhileBoxIsOpen(context, std::move(inspect));
            return;
        }
        // A failed QVERIFY or QCOMPARE inside the inspection returns from that lambda alone, so
        // control still comes back here and the box gets closed.
        inspect(box);
        if (box->isVisible())
            box->reject();
    });
}

// A box without a QDialogButtonBox gives an empty list, which makes a count check fail instead of
// dereferencing null.
QList<QAbstractButton *> ButtonsOf(QDialog *box)
{
    auto *buttons = box->findChild<QDialogButtonBox *>();
    return buttons ? buttons->buttons() : QList<QAbstractButton *>();
}

// Buttons are found by role because their labels depend on the translation. The first match wins,
// and null means there is no button box or no such role.
QAbstractButton *ButtonWithRole(QDialog *box, QDialogButtonBox::ButtonRole role)
{
    auto *buttons = box->findChild<QDialogButtonBox *>();
    if (!buttons)
        return nullptr;
    for (QAbstractButton *button : buttons->buttons()) {
        if (buttons->buttonRole(button) == role)
            return button;
    }
    return nullptr;
}

// Types the text as key presses carrying characters, which QTest::keyClicks cannot do beyond Latin-1.
void TypeText(QWidget *widget, const QString &text)
{
    // The loop goes by UTF-16 unit, so "Ян" becomes two press and release pairs, while a character
    // outside the basic plane would be split in two.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        // sendEvent delivers before it returns, so the event can live on the stack and the widget
        // has handled each character before the next one.
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// The texts of the labels a box shows, to find the prompt or message among them.
QStringList LabelTexts(QDialog *box)
{
    QStringList texts;
    for (const QLabel *label : box->findChildren<QLabel *>()) {
        // A label counts as visible only while its box is on screen, so this must be called during
        // an inspection.
        if (label->isVisible() && !label->text().isEmpty())
            texts.append(label->text());
    }
    return texts;
}
} // namespace

class TestMessageDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void askTextBox();
    void askTextAnswers_data();
    void askTextAnswers();
    void askTextTakesLongAnswers_data();
    void askTextTakesLongAnswers();
    void showMessageBox_data();
    void showMessageBox();
    void boxesBelongToTheMainWindow_data();
    void boxesBelongToTheMainWindow();
};

void TestMessageDialogs::initTestCase()
{
    const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The prompt test expects the Cancel button to read "Отмена", which is Qt's own text in
    // Russian. A failure here makes Qt Test skip the test functions, so a missing package shows up
    // as this one message.
    QVERIFY2(QFileInfo::exists(translations + u"/qtbase_ru.qm"_s),
        qPrintable(u"Qt's Russian translation qtbase_ru.qm is not in %1: install the package "
                   "qt6-translations-l10n"_s.arg(translations)));
    SetUpApplication(*qApp, Title, u"io.github.dravik.Tessmir"_s);
}

void TestMessageDialogs::askTextBox()
{
    // Guards against a prompt not application-modal, with another title, an icon, a filled entry or "Cancel".
    MessageDialogs dialogs;
    QObject context;
    // A prompt that returned at once without opening a box would also give an empty string, so the
    // flag is what tells the two apart.
    bool inspected = false;
    WhileBoxIsOpen(&context, [&inspected](QDialog *box) {
        inspected = true;
        QCOMPARE(box->windowModality(), Qt::ApplicationModal);
        QCOMPARE(box->windowTitle(), Title);
        QVERIFY2(LabelTexts(box).contains(u"Введите ваше имя:"_s), qPrintable(LabelTexts(box).join(u'|')));
        const QList<QLineEdit *> entries = box->findChildren<QLineEdit *>();
        QCOMPARE(entries.size(), 1);
        QVERIFY(entries.first()->text().isEmpty());
        // The entry must have the focus on opening, so that the user can type without clicking
        // first.
        QCOMPARE(box->focusWidget(), entries.first());
        QCOMPARE(ButtonsOf(box).size(), 2);
        QAbstractButton *ok = ButtonWithRole(box, QDialogButtonBox::AcceptRole);
        QAbstractButton *cancel = ButtonWithRole(box, QDialogButtonBox::RejectRole);
        QVERIFY(ok);
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), u"Отмена"_s);
        // The label may be in Latin or in Cyrillic letters, which look alike but compare unequal.
        QVERIFY(ok->text() == u"OK"_s || ok->text() == u"ОК"_s);
        // This goes through hidden labels too, unlike LabelTexts.
        for (const QLabel *label : box->findChildren<QLabel *>())
            QVERIFY2(label->pixmap().isNull(), "the box shows an icon");
    });
    // The inspection leaves the box open, so WhileBoxIsOpen rejects it and the answer must be
    // empty. QString equality treats null and empty alike.
    QCOMPARE(dialogs.AskText(u"Введите ваше имя:"_s), QString());
    QVERIFY2(inspected, "no modal box opened");
}

void TestMessageDialogs::askTextAnswers_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("close");
    QTest::addColumn<QString>("expected");

    QTest::newRow("name, OK") << u"Игрок"_s << u"OK"_s << u"Игрок"_s;
    QTest::newRow("blanks kept, OK") << u" a  b "_s << u"OK"_s << u" a  b "_s;
    // An empty answer from OK is expected to equal the one from Cancel, so the caller cannot tell
    // them apart by comparing strings.
    QTest::newRow("nothing typed, OK") << QString() << u"OK"_s << QString();
    QTest::newRow("name, Enter") << u"Ян"_s << u"Enter"_s << u"Ян"_s;
    QTest::newRow("name, Cancel") << u"Игрок"_s << u"Cancel"_s << QString();
    QTest::newRow("name, Escape") << u"Игрок"_s << u"Escape"_s << QString();
}

void TestMessageDialogs::askTextAnswers()
{
    // Guards against Cancel giving the typed text, and OK giving a trimmed or empty one.
    QFETCH(QString, typed);
    QFETCH(QString, close);
    QFETCH(QString, expected);

    MessageDialogs dialogs;
    QObject context;
    // Capturing by reference works because the inspection runs while AskText is still blocking,
    // when the locals are alive.
    WhileBoxIsOpen(&context, [&](QDialog *box) {
        auto *entry = box->findChild<QLineEdit *>();
        QVERIFY(entry);
        TypeText(entry, typed);
        // Checked before closing, so that a typing problem is not mistaken for a wrong answer.
        QCOMPARE(entry->text(), typed);
        // The names must match the rows exactly; a value other than OK, Cancel or Enter falls
        // through to Escape.
        if (close == u"OK"_s)
            QTest::mouseClick(ButtonWithRole(box, QDialogButtonBox::AcceptRole), Qt::LeftButton);
        else if (close == u"Cancel"_s)
            QTest::mouseClick(ButtonWithRole(box, QDialogButtonBox::RejectRole), Qt::LeftButton);
        else if (close == u"Enter"_s)
            QTest::keyClick(entry, Qt::Key_Return);
        else
            QTest::keyClick(entry, Qt::Key_Escape);
        // Without this check WhileBoxIsOpen would reject a box that ignored the click or key, and
        // the resulting empty string would pass the Cancel, Escape and nothing-typed rows.
        QVERIFY2(!box->isVisible(), "the box stayed open");
    });
    QCOMPARE(dialogs.AskText(u"Введите ваше имя:"_s), expected);
}

void TestMessageDialogs::askTextTakesLongAnswers_data()
{
    QTest::addColumn<int>("longest");
    QTest::addColumn<int>("given");
    QTest::addColumn<int>("taken");

    QTest::newRow("beyond the line edit's default, within the limit") << 40000 << 40000 << 40000;
    QTest::newRow("one past the limit") << 40000 << 40001 << 40000;
    QTest::newRow("the default limit") << 0 << 32768 << 32767;
}

void TestMessageDialogs::askTextTakesLongAnswers()
{
    // Guards against a name cut without a word at the line edit's default of 32 767 characters, though
    // a longer limit was given.
    QFETCH(int, longest);
    QFETCH(int, given);
    QFETCH(int, taken);

    MessageDialogs dialogs;
    if (longest > 0)
        dialogs.setLongestAnswer(longest);
    const QString name(given, u'я');
    QObject context;
    WhileBoxIsOpen(&context, [&](QDialog *box) {
        auto *entry = box->findChild<QLineEdit *>();
        QVERIFY(entry);
        entry->setText(name);
        QTest::mouseClick(ButtonWithRole(box, QDialogButtonBox::AcceptRole), Qt::LeftButton);
    });
    QCOMPARE(dialogs.AskText(u"Введите ваше имя:"_s), name.left(taken));
}

void TestMessageDialogs::showMessageBox_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("ok") << u"ok"_s;
    QTest::newRow("KK") << u"KK"_s;
    QTest::newRow("Russian, two lines") << u"Файл не найден:\nrek.log"_s;
}

void TestMessageDialogs::showMessageBox()
{
    // Guards against a message box with an icon, a second button, another title, or not application-modal.
    QFETCH(QString, text);

    MessageDialogs dialogs;
    QObject context;
    bool closedByOk = false;
    WhileBoxIsOpen(&context, [&](QDialog *box) {
        // The checks below need the QMessageBox interface; for another kind of dialog the failure
        // prints its class name.
        auto *message = qobject_cast<QMessageBox *>(box);
        QVERIFY2(message, box->metaObject()->className());
        QCOMPARE(message->windowModality(), Qt::ApplicationModal);
        QCOMPARE(message->windowTitle(), Title);
        QCOMPARE(message->text(), text);
        // The property alone does not prove that the text is on screen, so a visible label must
        // carry it as well, line break included.
        QVERIFY2(LabelTexts(box).contains(text), qPrintable(LabelTexts(box).join(u'|')));
        QCOMPARE(message->icon(), QMessageBox::NoIcon);
        // A custom pixmap is a separate property from the standard icon, so both are checked.
        QVERIFY(message->iconPixmap().isNull());
        QCOMPARE(message->buttons().size(), 1);
        QAbstractButton *ok = message->buttons().constFirst();
        QCOMPARE(message->buttonRole(ok), QMessageBox::AcceptRole);
        QTest::mouseClick(ok, Qt::LeftButton);
        // Recorded before WhileBoxIsOpen can close the box itself. It stays false if an earlier
        // check returned or no box came.
        closedByOk = !box->isVisible();
    });
    dialogs.ShowMessage(text);
    QVERIFY2(closedByOk, "OK did not close the box");
}

void TestMessageDialogs::boxesBelongToTheMainWindow_data()
{
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("active");

    QTest::newRow("message, the main window active") << QStringList {u"message"_s} << u"main"_s;
    QTest::newRow("prompt, the main window active") << QStringList {u"prompt"_s} << u"main"_s;
    QTest::newRow("message, the records window active") << QStringList {u"message"_s} << u"records"_s;
    QTest::newRow("prompt, the records window active") << QStringList {u"prompt"_s} << u"records"_s;
    QTest::newRow("prompt, no window active") << QStringList {u"prompt"_s} << u"none"_s;
    // Two kinds in one row open one after the other on the same MessageDialogs, which covers the
    // moment just after a box closes.
    QTest::newRow("prompt right after a message") << QStringList {u"message"_s, u"prompt"_s} << u"main"_s;
}

void TestMessageDialogs::boxesBelongToTheMainWindow()
{
    // Guards against a box that belongs to whichever window is active, or to none when none is, as right
    // after a box closes: the window system could then show the main window over its own modal box.
    QFETCH(QStringList, boxes);
    QFETCH(QString, active);

    QWidget mainWindow;
    mainWindow.resize(225, 271);
    mainWindow.show();
    // Once exposed, the main window has its native window, which the last comparison relies on.
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    QWidget records;
    records.resize(145, 272);
    if (active == u"main"_s) {
        mainWindow.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&mainWindow));
    } else {
        records.show();
        records.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&records));
        // The records window is made active first and then closed, leaving the main window shown
        // but not active. The change arrives through events, hence the polling.
        if (active == u"none"_s) {
            records.close();
            QTRY_VERIFY(!QApplication::activeWindow());
        }
    }

    MessageDialogs dialogs;
    dialogs.setOwner(&mainWindow);
    QObject context;
    for (const QString &kind : std::as_const(boxes)) {
        // Reset for each box, so that a second box that never opened cannot pass on the values of
        // the first.
        QWidget *parent = nullptr;
        QWindow *transientParent = nullptr;
        WhileBoxIsOpen(&context, [&](QDialog *box) {
            // The pointers are copied out while the box exists and compared after the call. With
            // no check or click here, WhileBoxIsOpen closes the box.
            parent = box->parentWidget();
            transientParent = box->windowHandle() ? box->windowHandle()->transientParent() : nullptr;
        });
        if (kind == u"message"_s)
            dialogs.ShowMessage(u"ok"_s);
        else
            dialogs.AskText(u"Введите ваше имя:"_s);
        QCOMPARE(parent, &mainWindow);
        // Rules out null first, so that two null pointers cannot count as a match in the next
        // line. The widget parent and the window system's transient parent are separate links, and
        // both must lead to the main window.
        QVERIFY(transientParent);
        QCOMPARE(transientParent, mainWindow.windowHandle());
    }
}

// Creates the QApplication that initTestCase sets up and the widgets need.
QTEST_MAIN(TestMessageDialogs)
#include "tst_messagedialogs.moc"
