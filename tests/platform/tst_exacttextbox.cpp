// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/exacttextbox.h"
#include "tests/support/bytevalues.h"

#include <QRandomGenerator>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace
{
// Shows U+0000 to U+001F and U+00A0 by name, so that a failing comparison can be read.
QString Visible(const QString &text)
{
    QString result;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0xA0)
            result += u"<%1>"_s.arg(c.unicode(), 2, 16, QChar(u'0'));
        else
            result += c;
    }
    return result;
}

// A text of `size` characters that puts whatever follows it at the given place of the document.
QString Filler(qsizetype size)
{
    return QString(size, u'я');
}
} // namespace

class TestExactTextBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textComesBackExactly_data();
    void textComesBackExactly();
    void appendTextAddsAtTheEnd_data();
    void appendTextAddsAtTheEnd();
    void appendTextKeepsCaretAndView();
    void typedLineBreakReadsAsCrLf_data();
    void typedLineBreakReadsAsCrLf();
    void partsFromAPosition_data();
    void partsFromAPosition();
    void movedTextIsSetAsAnyOther();
};

void TestExactTextBox::textComesBackExactly_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QString();
    QTest::newRow("every decoded byte") << AllByteValuesText();
    QTest::newRow("every decoded byte twice, reversed") << [] {
        QString text = AllByteValuesText();
        std::reverse(text.begin(), text.end());
        return QString(text + text);
    }();
    QTest::newRow("CR LF pairs") << u"\r\n Имя: a\r\n Имя: b"_s;
    QTest::newRow("CR LF at the end") << u"line\r\n"_s;
    QTest::newRow("CR LF only") << u"\r\n"_s;
    QTest::newRow("empty lines") << u"\r\n\r\n\r\nx\r\n\r\n"_s;
    QTest::newRow("lone CR") << u"a\rb"_s;
    QTest::newRow("lone LF") << u"a\nb"_s;
    QTest::newRow("lone CR at the end") << u"a\r"_s;
    QTest::newRow("lone LF at the start") << u"\na"_s;
    QTest::newRow("CR CR LF") << u"a\r\r\nb"_s;
    QTest::newRow("LF CR") << u"a\n\rb"_s;
    QTest::newRow("CR LF LF") << u"a\r\n\nb"_s;
    QTest::newRow("no-break space") << u"a\u00A0b\u00A0"_s;
    QTest::newRow("tab and NUL") << u"a\tb"_s + QChar(0) + u"c"_s;
    QTest::newRow("blanks at both ends") << u"  a  "_s;
}

void TestExactTextBox::textComesBackExactly()
{
    // Guards against lone CR or LF read back as CR LF, a lost last empty line, or U+00A0 read back as a space.
    QFETCH(QString, text);

    ExactTextBox box;
    box.setText(text);
    QCOMPARE(Visible(box.text()), Visible(text));
    QCOMPARE(box.text(), text);
}

void TestExactTextBox::appendTextAddsAtTheEnd_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("appended");

    QTest::newRow("to an empty text") << QString() << u"\r\n Имя: x"_s;
    QTest::newRow("to a text ending with CR LF") << u"\r\n Имя: a\r\n"_s << u"\r\n Имя: b"_s;
    QTest::newRow("to a text without a line end") << u"\r\n Имя: a"_s << u"\r\n Имя: b"_s;
    QTest::newRow("lone CR before, LF appended") << u"a\r"_s << u"\nb"_s;
    QTest::newRow("lone LF and no-break space appended") << u"a"_s << u"\n\u00A0"_s;
    QTest::newRow("nothing appended") << u"a\r\n"_s << QString();
}

void TestExactTextBox::appendTextAddsAtTheEnd()
{
    // Guards against an append elsewhere, an added or swallowed line break, or the whole text set again.
    QFETCH(QString, before);
    QFETCH(QString, appended);

    ExactTextBox box;
    box.setText(before);
    int removed = 0;
    connect(box.document(), &QTextDocument::contentsChange, &box,
        [&removed](int, int charsRemoved, int) { removed += charsRemoved; });
    box.appendText(appended);
    QCOMPARE(box.text(), before + appended);
    QCOMPARE(removed, 0);
}

void TestExactTextBox::appendTextKeepsCaretAndView()
{
    // Guards against an append that moves the caret or the view, as setting the whole text would.
    ExactTextBox box;
    box.resize(200, 100);
    QString text;
    for (int i = 0; i < 100; ++i)
        text += u"\r\n Имя: x Попыток: %1"_s.arg(i);
    box.setText(text);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QTextCursor cursor = box.textCursor();
    cursor.setPosition(30);
    box.setTextCursor(cursor);
    box.verticalScrollBar()->setValue(10);

    box.appendText(u"\r\n Имя: y"_s);
    QCOMPARE(box.textCursor().position(), 30);
    QCOMPARE(box.verticalScrollBar()->value(), 10);
    QCOMPARE(box.text(), text + u"\r\n Имя: y"_s);
}

void TestExactTextBox::typedLineBreakReadsAsCrLf_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");

    QTest::newRow("Enter") << Qt::Key_Return << Qt::KeyboardModifiers();
    QTest::newRow("Enter on the keypad") << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier);
    QTest::newRow("Shift+Enter") << Qt::Key_Return << Qt::KeyboardModifiers(Qt::ShiftModifier);
}

void TestExactTextBox::typedLineBreakReadsAsCrLf()
{
    // Guards against a line break typed by the player being saved as something other than CR LF.
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);

    ExactTextBox box;
    box.setText(u"ab\r\ncd"_s);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.moveCursor(QTextCursor::End);
    QTest::keyClick(&box, key, modifiers);
    QTest::keyClicks(&box, u"ef"_s);
    box.moveCursor(QTextCursor::Start);
    QTest::keyClick(&box, Qt::Key_Right);
    QTest::keyClick(&box, key, modifiers);
    QCOMPARE(Visible(box.text()), Visible(u"a\r\nb\r\ncd\r\nef"_s));
}

void TestExactTextBox::partsFromAPosition_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("appended");

    const QString pair = u"\U0001F600"_s;
    const QChar high(0xD83D);
    const QString record = u"\r\n Имя: a Попыток: 1 Квадрат: 2"_s;
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("a record after nothing") << QString() << record;
    QTest::newRow("a record after a loaded log") << u"\r\n Имя: b\r\n"_s << record;
    QTest::newRow("a record after a saved one") << record << record;
    QTest::newRow("CR before, LF after") << u"a\r"_s << u"\nb"_s;
    QTest::newRow("CR LF before, lone LF after") << u"a\r\n"_s << u"\n"_s;
    QTest::newRow("lone CR at the end of the part") << u"a"_s << u"b\r"_s;
    QTest::newRow("surrogate pair after the position") << u"a"_s << pair + u"b"_s;
    QTest::newRow("first half before, pair after") << QString(high) << pair;
    QTest::newRow("no-break spaces") << u"\u00A0"_s << u"\u00A0 \u00A0"_s;
    QTest::newRow("a long log before") << Filler(100'000) + u"\r\n"_s << record;

    QRandomGenerator random(2029);
    const QList<QString> parts {u"\r\n"_s, u"\r"_s, u"\n"_s, u"\u00A0"_s, pair, QString(high), u"Имя: "_s, u"x"_s};
    for (int row = 0; row < 8; ++row) {
        QString before;
        QString appended;
        for (int n = random.bounded(40); n > 0; --n)
            before += parts.at(random.bounded(int(parts.size())));
        for (int n = random.bounded(40); n > 0; --n)
            appended += parts.at(random.bounded(int(parts.size())));
        QTest::addRow("every kind of character, %d", row) << before << appended;
    }
}

void TestExactTextBox::partsFromAPosition()
{
    // Guards against the part of a text after a position, or a text put in there, that differs from the
    // exact text: a character lost or doubled at the position, a surrogate pair cut in two (saved as two
    // "?"), or a line break split, joined or doubled there.
    QFETCH(QString, before);
    QFETCH(QString, appended);

    ExactTextBox box;
    box.setText(before);
    const int position = box.documentEnd();
    box.appendText(appended);
    QCOMPARE(Visible(box.textFrom(position)), Visible(appended));
    QCOMPARE(box.textFrom(box.documentEnd()), QString());

    const QString inserted = u"\r\n Имя: вставка\r\n\r"_s;
    box.insertText(position, inserted);
    QCOMPARE(Visible(box.text()), Visible(before + inserted + appended));
    QCOMPARE(Visible(box.textFrom(position)), Visible(inserted + appended));
}

void TestExactTextBox::movedTextIsSetAsAnyOther()
{
    // Guards against the text that is turned into the document's form where it stands coming out other
    // than a copied one: a line end read two characters at a time past a CR at the end, or an old tail left.
    const QStringList texts {u"a\r\nb\rc\nd\r"_s, u"\r\n\r\n\r"_s, u"\n\r\r\n\u00A0"_s, QString()};
    for (const QString &text : texts) {
        ExactTextBox box;
        QString moved = text;
        moved.detach();
        box.setText(std::move(moved));
        QCOMPARE(Visible(box.text()), Visible(text));
    }
}

QTEST_MAIN(TestExactTextBox)
#include "tst_exacttextbox.moc"
