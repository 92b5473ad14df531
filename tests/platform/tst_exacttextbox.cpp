// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/exacttextbox.h"
#include "tests/support/bytevalues.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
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

// `size` copies of `piece`: a run with no place to wrap for most pieces.
QString Run(const QString &piece, qsizetype size)
{
    return piece.repeated(size);
}

constexpr int Longest = ExactTextBox::LongestBlock;

int LongestParagraph(const QTextDocument *document)
{
    int longest = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        longest = std::max(longest, block.length() - 1);
    return longest;
}

// The box's document position of the exact text's first `length` characters.
int PositionOf(const ExactTextBox &box, qsizetype length)
{
    int position = 0;
    while (position < box.documentEnd() && box.textBetween(0, position).size() < length)
        ++position;
    return position;
}

// Fails the running test on any warning of Qt's while it is installed.
class NoWarnings
{
public:
    NoWarnings() { s_previous = qInstallMessageHandler(&NoWarnings::handle); }
    ~NoWarnings() { qInstallMessageHandler(s_previous); }
    NoWarnings(const NoWarnings &) = delete;
    NoWarnings &operator=(const NoWarnings &) = delete;

    static QStringList &warnings()
    {
        static QStringList list;
        return list;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (type != QtDebugMsg && type != QtInfoMsg)
            warnings().append(message);
    }
    static QtMessageHandler s_previous;
};
QtMessageHandler NoWarnings::s_previous = nullptr;
} // namespace

Q_DECLARE_METATYPE(QAccessible::TextBoundaryType)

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
    void longLinesComeBackExactly_data();
    void longLinesComeBackExactly();
    void copyIsTheExactText_data();
    void copyIsTheExactText();
    void editsInALongLine_data();
    void editsInALongLine();
    void unbrokenLineIsShownAndAnswers();
    void screenReaderReadsEveryLine_data();
    void screenReaderReadsEveryLine();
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

void TestExactTextBox::longLinesComeBackExactly_data()
{
    QTest::addColumn<QString>("text");

    const QString record = u"\r\n Имя: Иван Попыток: 12 Квадрат: 17"_s;
    QTest::newRow("letters") << Run(u"я"_s, 5 * Longest + 7);
    QTest::newRow("NUL bytes") << Run(QString(QChar(0)), 3 * Longest);
    QTest::newRow("lone CR") << Run(u"\r"_s, 3 * Longest + 1);
    QTest::newRow("lone LF") << Run(u"\n"_s, 3 * Longest + 1);
    QTest::newRow("LF CR") << Run(u"\n\r"_s, 2 * Longest);
    QTest::newRow("no-break spaces") << Run(u"\u00A0"_s, 2 * Longest + 3);
    QTest::newRow("words") << Run(u"слово "_s, Longest);
    QTest::newRow("surrogate pairs") << Run(u"\U0001F600"_s, Longest + 1);
    QTest::newRow("one character too long") << Run(u"x"_s, Longest + 1);
    QTest::newRow("exactly one paragraph") << Run(u"x"_s, Longest);
    QTest::newRow("between records") << record + Run(u"я"_s, 3 * Longest) + record + u"\r\n"_s;
    QTest::newRow("CR LF at a paragraph's end") << Run(u"x"_s, Longest) + u"\r\n"_s + Run(u"y"_s, Longest + 1);
    QTest::newRow("after records, to the end") << record.repeated(40) + Run(u"\r"_s, 2 * Longest);
}

void TestExactTextBox::longLinesComeBackExactly()
{
    // Guards against a line longer than a paragraph that comes back with the breaks the box wraps it at,
    // loses or doubles a character at a break, or is still held in one paragraph (laid out in quadratic time).
    QFETCH(QString, text);

    ExactTextBox box;
    box.setText(text);
    QCOMPARE(Visible(box.text()), Visible(text));
    QVERIFY2(
        LongestParagraph(box.document()) <= Longest, qPrintable(QString::number(LongestParagraph(box.document()))));

    QString moved = text;
    moved.detach();
    box.setText(std::move(moved));
    QCOMPARE(box.text(), text);

    // Parts appended and put in behind a long line keep their own line ends.
    const int end = box.documentEnd();
    const QString appended = u"\r\n Имя: a\r\n"_s + Run(u"z"_s, 2 * Longest) + u"\r"_s;
    box.appendText(appended);
    QCOMPARE(Visible(box.textFrom(end)), Visible(appended));
    const QString inserted = u"\r\nвставка\n"_s;
    box.insertText(end, inserted);
    QCOMPARE(Visible(box.text()), Visible(text + inserted + appended));
    QCOMPARE(Visible(box.textFrom(end)), Visible(inserted + appended));
    QVERIFY(LongestParagraph(box.document()) <= Longest);
}

void TestExactTextBox::copyIsTheExactText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("length");

    const QString letters = Run(u"я"_s, 3 * Longest);
    QTest::newRow("across a break of a long line") << letters << Longest - 10 << 20;
    QTest::newRow("ending at a break") << letters << Longest - 10 << 10;
    QTest::newRow("starting at a break") << letters << Longest << 10;
    QTest::newRow("across two breaks") << letters << 10 << 2 * Longest;
    QTest::newRow("across CR LF, lone CR and lone LF") << u"ab\r\ncd\ref\ngh"_s << 1 << 11;
    QTest::newRow("lone CRs across a break") << Run(u"\r"_s, 2 * Longest) << Longest - 2 << 5;
    QTest::newRow("the whole text") << u"\r\n Имя: a\r\n"_s + letters + u"\r\n"_s << 0 << 2 * Longest;
}

void TestExactTextBox::copyIsTheExactText()
{
    // Guards against a copy that holds a long line's breaks, control pictures or paragraph breaks in place of
    // the log's characters, and against a paste of that copy that doubles its line ends.
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, length);

    ExactTextBox box;
    box.setText(text);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QTextCursor cursor(box.document());
    cursor.setPosition(PositionOf(box, from));
    cursor.setPosition(PositionOf(box, from + length), QTextCursor::KeepAnchor);
    box.setTextCursor(cursor);
    QCOMPARE(Visible(box.textBetween(cursor.selectionStart(), cursor.selectionEnd())), Visible(text.mid(from, length)));

    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
    const QString copied = QGuiApplication::clipboard()->text();
    QCOMPARE(Visible(copied), Visible(text.mid(from, length)));

    // Pasted back over itself, the copy leaves the text as it was, but for a lone CR or LF, which a paste
    // makes a line end.
    box.moveCursor(QTextCursor::End);
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    QString expected = copied;
    expected.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n').replace(u"\n"_s, u"\r\n"_s);
    QCOMPARE(Visible(box.text()), Visible(text + expected));
}

void TestExactTextBox::editsInALongLine_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("typed");

    QTest::newRow("Enter") << Qt::Key_Return << Qt::KeyboardModifiers() << u"\r\n"_s;
    QTest::newRow("Enter on the keypad") << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier) << u"\r\n"_s;
    QTest::newRow("Shift+Enter") << Qt::Key_Return << Qt::KeyboardModifiers(Qt::ShiftModifier) << u"\r\n"_s;
    QTest::newRow("a letter") << Qt::Key_A << Qt::KeyboardModifiers() << u"a"_s;
}

void TestExactTextBox::editsInALongLine()
{
    // Guards against a line end typed into the continuation of a long line that is read as no line end (it
    // took the continuation's format), and against one at a break that is lost or doubled.
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, typed);

    const QString text = Run(u"я"_s, 3 * Longest);
    const QList<int> places {Longest + 10, Longest, 2 * Longest - 1, 10};
    for (const int place : places) {
        ExactTextBox box;
        box.setText(text);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QTextCursor cursor(box.document());
        cursor.setPosition(PositionOf(box, place));
        box.setTextCursor(cursor);
        QTest::keyClick(&box, key, modifiers);
        QTest::keyClicks(&box, u"ef"_s);
        QCOMPARE(Visible(box.text()), Visible(text.left(place) + typed + u"ef"_s + text.mid(place)));

        box.undo();
        box.undo();
        box.undo();
        QCOMPARE(box.text(), text);
    }
}

void TestExactTextBox::unbrokenLineIsShownAndAnswers()
{
    // Guards against a records box that freezes on a 2 MB line with no place to wrap: it is shown, painted,
    // and a key press moves the caret. How fast is the benchmark's to tell.
    const QString text = Run(u"я"_s, 2'000'000);
    ExactTextBox box;
    box.resize(300, 200);
    box.setText(text);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QImage shown = box.viewport()->grab().toImage();
    QVERIFY(!shown.isNull());
    QTest::keyClick(&box, Qt::Key_End, Qt::ControlModifier);
    QVERIFY(box.textCursor().atEnd());
    QVERIFY(box.viewport()->rect().intersects(box.cursorRect()));
    QCOMPARE(box.text(), text);
}

void TestExactTextBox::screenReaderReadsEveryLine_data()
{
    QTest::addColumn<QAccessible::TextBoundaryType>("boundary");

    QTest::newRow("character") << QAccessible::CharBoundary;
    QTest::newRow("word") << QAccessible::WordBoundary;
    QTest::newRow("sentence") << QAccessible::SentenceBoundary;
    QTest::newRow("paragraph") << QAccessible::ParagraphBoundary;
    QTest::newRow("line") << QAccessible::LineBoundary;
    QTest::newRow("no boundary") << QAccessible::NoBoundary;
}

void TestExactTextBox::screenReaderReadsEveryLine()
{
    // Guards against offsets of the text interface that disagree with the box's document (a toolkit warning
    // that a position is out of range), and against a box that a screen reader no longer finds as a text box.
    QFETCH(QAccessible::TextBoundaryType, boundary);

    const QString log = u"\r\n Имя: a Попыток: 1\r\nлоне\rCR\nLF\r\n"_s + Run(u"я"_s, 2 * Longest + 5) + u"\r\n"_s;
    NoWarnings::warnings().clear();
    const NoWarnings noWarnings;
    ExactTextBox box;
    box.setAccessibleName(u"Рекорды"_s);
    box.resize(300, 200);
    box.setText(log);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&box);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    QCOMPARE(accessible->text(QAccessible::Name), u"Рекорды"_s);
    QAccessibleTextInterface *text = accessible->textInterface();
    QVERIFY(text);
    const int count = text->characterCount();
    QCOMPARE(count, box.documentEnd());
    for (const int caret : {0, count / 2, count}) {
        QTextCursor cursor(box.document());
        cursor.setPosition(caret);
        box.setTextCursor(cursor);
        QCOMPARE(text->cursorPosition(), caret);
    }
    QString lines;
    for (int offset = 0; offset <= count; ++offset) {
        int start = -1;
        int end = -1;
        const QString read = text->textAtOffset(offset, boundary, &start, &end);
        QVERIFY2(start <= offset && offset <= std::max(end, start),
            qPrintable(u"%1: %2..%3"_s.arg(offset).arg(start).arg(end)));
        if (boundary == QAccessible::LineBoundary && start == offset)
            lines += read;
    }
    if (boundary == QAccessible::LineBoundary)
        QVERIFY(lines.contains(u"Имя: a Попыток: 1"_s));
    QVERIFY2(NoWarnings::warnings().isEmpty(), qPrintable(NoWarnings::warnings().join(u'\n')));
}

QTEST_MAIN(TestExactTextBox)
#include "tst_exacttextbox.moc"
