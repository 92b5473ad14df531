// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/textview.h"
#include "records/recordswindow.h"
#include "tests/support/programwindows.h"
#include "tests/support/standinrecords.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(RecordsWindowSettings)
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

class TestRecordsWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layout_data();
    void layout();
    void typing_data();
    void typing();
    void escapeCloses_data();
    void escapeCloses();
};

void TestRecordsWindow::layout_data()
{
    QTest::addColumn<RecordsWindowSettings>("settings");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QRect>("text1");
    QTest::addColumn<bool>("readOnly");

    // 2175 x 4080 twips and a box 2175 x 4095; 2310 x 5535 and a box 2295 x 5535; 15 twips to a pixel.
    QTest::newRow("editable, like tessmir's") << EditableRecords << QSize(145, 272) << QRect(0, 0, 145, 273) << false;
    QTest::newRow("read-only, like vorlek's") << ReadOnlyRecords << QSize(154, 369) << QRect(0, 0, 153, 369) << true;
}

void TestRecordsWindow::layout()
{
    // Guards against wrong sizes, names or caption of Form2 and Text1, a box of the wrong kind, a window
    // of another kind than a fixed tool window, or one that belongs to another.
    QFETCH(RecordsWindowSettings, settings);
    QFETCH(QSize, client);
    QFETCH(QRect, text1);
    QFETCH(bool, readOnly);

    RecordsWindow window(settings);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    QCOMPARE(window.objectName(), u"Form2"_s);
    QCOMPARE(window.windowTitle(), u"Рекорды"_s);
    QVERIFY(!window.parentWidget());

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A fixed tool window: a small caption with a close box only, no task-bar entry.
    const QString fault = FixedWindowFault(window, WindowKind::Tool, client);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));

    const QList<QWidget *> children = window.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(children.size(), 1);
    auto *box = window.findChild<TextView *>(u"Text1"_s);
    QVERIFY(box);
    QCOMPARE(box, window.Text1());
    QCOMPARE(box->geometry(), text1);
    QCOMPARE(box->isReadOnly(), readOnly);
    QCOMPARE(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(box->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QVERIFY(box->isVisible());
    QVERIFY(box->isEnabled());
}

void TestRecordsWindow::typing_data()
{
    QTest::addColumn<RecordsWindowSettings>("settings");
    QTest::addColumn<QString>("typed");

    QTest::newRow("an editable one takes edits") << EditableRecords << u"xy\r\nzp\t"_s;
    QTest::newRow("a read-only one refuses them") << ReadOnlyRecords << QString();
}

void TestRecordsWindow::typing()
{
    // Guards against a read-only box that still takes keys or a paste, or an editable one that does not.
    QFETCH(RecordsWindowSettings, settings);
    QFETCH(QString, typed);

    RecordsWindow window(settings);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    const QString old = u"\r\n Имя: a Попыток: 1 Квадрат: 2\r\n"_s;
    window.Text1()->setText(old);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    window.Text1()->setFocus();
    window.Text1()->setCaretPosition(window.Text1()->byteCount());

    QTest::keyClicks(window.Text1(), u"xyq"_s);
    QTest::keyClick(window.Text1(), Qt::Key_Backspace);
    QTest::keyClick(window.Text1(), Qt::Key_Return);
    // Tab and Shift+Tab move the focus on, as in any control, and type nothing that a save would write.
    QTest::keyClick(window.Text1(), Qt::Key_Tab);
    QTest::keyClick(window.Text1(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClicks(window.Text1(), u"z"_s);
    // A tab character can still come in by paste.
    QGuiApplication::clipboard()->setText(u"p\t"_s);
    QTest::keyClick(window.Text1(), Qt::Key_V, Qt::ControlModifier);

    QCOMPARE(window.Text1()->text(), old + typed);
    // A screen reader names the box for what it holds.
    QAccessibleInterface *box = QAccessible::queryAccessibleInterface(window.Text1());
    QVERIFY(box);
    QCOMPARE(box->text(QAccessible::Name), u"Рекорды"_s);
}

void TestRecordsWindow::escapeCloses_data()
{
    QTest::addColumn<RecordsWindowSettings>("settings");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("closes");

    QTest::newRow("Escape, editable") << EditableRecords << Qt::KeyboardModifiers() << true;
    QTest::newRow("Escape, read-only") << ReadOnlyRecords << Qt::KeyboardModifiers() << true;
    QTest::newRow("Ctrl+Escape") << EditableRecords << Qt::KeyboardModifiers(Qt::ControlModifier) << false;
}

void TestRecordsWindow::escapeCloses()
{
    // Guards against a records window that Escape leaves open, so that a keyboard player reaches for
    // Alt+F4, which closes the game when the focus is elsewhere; or one that closes at Escape with a
    // modifier, another key.
    QFETCH(RecordsWindowSettings, settings);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, closes);

    RecordsWindow window(settings);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.Text1()->setText(u"\r\n Имя: a Попыток: 1 Квадрат: 2\r\n"_s);
    window.showActive();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.Text1()->setFocus();
    QTest::keyClick(window.Text1(), Qt::Key_Escape, modifiers);
    QCOMPARE(window.isVisible(), !closes);
    QCOMPARE(window.closed(), closes);
}

QTEST_MAIN(TestRecordsWindow)
#include "tst_recordswindow.moc"
