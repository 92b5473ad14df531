// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/cp1251.h"
#include "platform/textview.h"
#include "tests/support/bytevalues.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLibraryInfo>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTest>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace
{
constexpr qsizetype Longest = TextView::LongestBlock;

// Shows the bytes below 20 hex, 98 and A0 by value, so that a failing comparison can be read.
QString Visible(QByteArrayView bytes)
{
    QString result;
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        if (value < 0x20 || value == 0x98 || value == 0xA0)
            result += u"<%1>"_s.arg(value, 2, 16, QChar(u'0'));
        else
            result += Cp1251::Decode(QByteArrayView(&byte, 1));
    }
    return result;
}

QByteArray Bytes(QStringView text)
{
    return Cp1251::Encode(text);
}

// A shown box of the given size holding `bytes`.
struct ShownView {
    explicit ShownView(const QByteArray &bytes, QSize size = QSize(300, 200))
    {
        view.resize(size);
        view.setBytes(bytes);
        view.show();
    }
    TextView view;
};

// The point of the viewport a click at `position` goes to: the middle of the left edge of its character.
QPoint PointOf(const TextView &view, qsizetype position)
{
    const QRect rect = view.characterRect(position);
    return QPoint(rect.left() + 1, rect.center().y());
}

// Types the text key by key, also the characters that no key of QTest's gives.
void Type(TextView &view, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, c.unicode() < 0x80 ? QTest::asciiToKey(char(c.unicode())) : Qt::Key_unknown,
            Qt::NoModifier, QString(c));
        QApplication::sendEvent(&view, &press);
    }
}

// Plays a script on the box, one step a word: a key with its modifiers ("C-S-Left", "Backspace"), typed text
// (":ab"), the caret set at a position ("=3"), a click, shift+click or double-click at a position ("@3", "S@3", "D@3"),
// a drag ("3>7").
void Play(TextView &view, const QString &script)
{
    static const QHash<QString, Qt::Key> keys {{u"Left"_s, Qt::Key_Left}, {u"Right"_s, Qt::Key_Right},
        {u"Up"_s, Qt::Key_Up}, {u"Down"_s, Qt::Key_Down}, {u"Home"_s, Qt::Key_Home}, {u"End"_s, Qt::Key_End},
        {u"PgUp"_s, Qt::Key_PageUp}, {u"PgDown"_s, Qt::Key_PageDown}, {u"Backspace"_s, Qt::Key_Backspace},
        {u"Delete"_s, Qt::Key_Delete}, {u"Enter"_s, Qt::Key_Return}, {u"A"_s, Qt::Key_A}, {u"C"_s, Qt::Key_C},
        {u"V"_s, Qt::Key_V}, {u"X"_s, Qt::Key_X}, {u"Z"_s, Qt::Key_Z}, {u"Y"_s, Qt::Key_Y}};
    for (QString step : script.split(u' ', Qt::SkipEmptyParts)) {
        if (step.startsWith(u':')) {
            Type(view, step.mid(1).replace(u'_', u' '));
            continue;
        }
        if (step.startsWith(u'=')) {
            view.setCaretPosition(step.mid(1).toLongLong());
            continue;
        }
        const qsizetype at = step.indexOf(u'@');
        const qsizetype drag = step.indexOf(u'>');
        if (at >= 0) {
            const QPoint point = PointOf(view, step.mid(at + 1).toLongLong());
            const QString kind = step.left(at);
            if (kind == u"D"_s)
                QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, point);
            else
                QTest::mouseClick(view.viewport(), Qt::LeftButton,
                    kind == u"S"_s ? Qt::ShiftModifier : Qt::KeyboardModifiers(), point);
            continue;
        }
        if (drag >= 0) {
            QTest::mousePress(view.viewport(), Qt::LeftButton, {}, PointOf(view, step.left(drag).toLongLong()));
            QMouseEvent move(QEvent::MouseMove, PointOf(view, step.mid(drag + 1).toLongLong()),
                view.viewport()->mapToGlobal(PointOf(view, step.mid(drag + 1).toLongLong())), Qt::NoButton,
                Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(view.viewport(), &move);
            QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, PointOf(view, step.mid(drag + 1).toLongLong()));
            continue;
        }
        Qt::KeyboardModifiers modifiers;
        while (step.size() > 2 && step[1] == u'-') {
            modifiers |= step[0] == u'C' ? Qt::ControlModifier : Qt::ShiftModifier;
            step = step.mid(2);
        }
        if (step == u"KpEnter"_s) {
            QTest::keyClick(&view, Qt::Key_Enter, modifiers | Qt::KeypadModifier);
            continue;
        }
        QVERIFY2(keys.contains(step), qPrintable(step));
        QTest::keyClick(&view, keys.value(step), modifiers);
    }
}

// Fails the running test on any warning of Qt's while it is installed.
class NoWarnings
{
public:
    NoWarnings()
    {
        warnings().clear();
        s_previous = qInstallMessageHandler(&NoWarnings::handle);
    }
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
    static inline QtMessageHandler s_previous = nullptr;
};

// The line ends of a text in the box's own rule: each CR LF pair, read left to right.
QList<qsizetype> LineEnds(QByteArrayView bytes)
{
    QList<qsizetype> ends;
    for (qsizetype i = 0; i + 1 < bytes.size(); ++i) {
        if (bytes[i] == '\r' && bytes[i + 1] == '\n')
            ends.append(i++);
    }
    return ends;
}
} // namespace

Q_DECLARE_METATYPE(QAccessible::TextBoundaryType)

class TestTextView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bytesComeBackExactly_data();
    void bytesComeBackExactly();
    void scripts_data();
    void scripts();
    void randomEditsMatchAByteString();
    void appendKeepsCaretAndView();
    void caretIsScrolledIntoView();
    void copyAndPasteAreExact_data();
    void copyAndPasteAreExact();
    void undoHistoryAndModifiedFlag();
    void readOnlyKeepsItsText();
    void inputMethodCommitIsTyped();
    void droppedTextGoesInAsTyped();
    void contextMenuSpeaksRussian_data();
    void contextMenuSpeaksRussian();
    void frameIsTheStockBoxs();
    void screenReaderReadsEveryOffset_data();
    void screenReaderReadsEveryOffset();
    void screenReaderEditsOnlyAnEditableBox();
    void unbrokenLineIsShownAndAnswers();
};

void TestTextView::bytesComeBackExactly_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray record = Bytes(u"\r\n Имя: Иван Попыток: 12 Квадрат: 17");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("every byte") << AllByteValues();
    QTest::newRow("every byte twice, reversed") << [] {
        QByteArray bytes = AllByteValues();
        std::reverse(bytes.begin(), bytes.end());
        return QByteArray(bytes + bytes);
    }();
    QTest::newRow("CR LF pairs") << record + record;
    QTest::newRow("CR LF only") << QByteArray("\r\n");
    QTest::newRow("empty lines") << QByteArray("\r\n\r\n\r\nx\r\n\r\n");
    QTest::newRow("lone CR, lone LF, CR CR LF, LF CR, CR LF LF") << QByteArray("a\rb\nc\r\r\nd\n\re\r\n\nf\r");
    QTest::newRow("NUL, A0, 98, tab") << QByteArray("a\0b\xA0\x98\t", 6);
    QTest::newRow("a long line of letters") << QByteArray(5 * Longest + 7, '\xFF');
    QTest::newRow("a long line of NUL") << QByteArray(3 * Longest, '\0');
    QTest::newRow("a long line of lone CR") << QByteArray(3 * Longest + 1, '\r');
    QTest::newRow("a long line of lone LF") << QByteArray(3 * Longest + 1, '\n');
    QTest::newRow("a long line of words") << QByteArray("word ").repeated(Longest);
    QTest::newRow("CR LF at a block's end") << QByteArray(Longest, 'x') + "\r\n" + QByteArray(Longest + 1, 'y');
    QTest::newRow("CR LF across a piece's end")
        << QByteArray(64 * 1024 - 1, 'x') + "\r\n" + QByteArray(64 * 1024, '\r') + "\n";
    QTest::newRow("many pieces of records") << record.repeated(8000);
}

void TestTextView::bytesComeBackExactly()
{
    // Guards against a byte lost, doubled or translated on the way in or out, whole or in parts, a line end
    // split or joined where the text is held in parts, and a text put in or appended that is not exact.
    QFETCH(QByteArray, bytes);

    ShownView shown(bytes);
    TextView &view = shown.view;
    QCOMPARE(Visible(view.bytes()), Visible(bytes));
    QCOMPARE(view.text(), Cp1251::Decode(bytes));
    QCOMPARE(view.bytesAsSet(), QByteArrayView(bytes));
    for (const qsizetype cut : {qsizetype(0), bytes.size() / 3, bytes.size() / 2, bytes.size()})
        QCOMPARE(view.bytes(0, cut) + view.bytes(cut, view.byteCount()), bytes);
    QCOMPARE(view.characterCount(), bytes.size() - LineEnds(bytes).size());

    const QByteArray appended = "\r\n a\r" + QByteArray(2 * Longest, 'z') + "\n";
    const QByteArray inserted = "\nвставка\r\n";
    const qsizetype middle = bytes.size() / 2;
    view.appendBytes(appended);
    view.insertBytes(middle, inserted);
    QByteArray expected = bytes + appended;
    // An insertion between the CR and the LF of a line end goes in before the line end.
    const qsizetype at = middle > 0 && middle < bytes.size() && bytes[middle - 1] == '\r' && bytes[middle] == '\n'
        ? middle - 1
        : middle;
    expected.insert(at, inserted);
    QCOMPARE(Visible(view.bytes()), Visible(expected));
    QCOMPARE(view.bytesAsSet(), QByteArrayView(bytes));
    QVERIFY(!view.isModified());
    // Painted whole at any width: no layout fails on any of it.
    view.resize(40, 60);
    QVERIFY(!view.viewport()->grab().isNull());
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(view.caretPosition(), expected.size());
}

void TestTextView::scripts_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("anchor");

    const QByteArray lines = "ab cd\r\nef\r\ngh";
    const QByteArray line = QByteArray(Longest + 20, 'x');
    QTest::newRow("Right and Left step over a line end whole") << lines << u"End Right Right Left"_s << lines << 7 << 7;
    QTest::newRow("Down and Up keep the column") << lines << u"Right Right Right Down Down Up"_s << lines << 9 << 9;
    QTest::newRow("Up on the first row goes to the start") << lines << u"Right Up"_s << lines << 0 << 0;
    QTest::newRow("Down on the last row goes to the end") << lines << u"C-End Left Down"_s << lines << 13 << 13;
    QTest::newRow("Home and End of the row") << lines << u"Down Right End"_s << lines << 9 << 9;
    QTest::newRow("Ctrl+End, Ctrl+Home") << lines << u"C-End C-Home"_s << lines << 0 << 0;
    QTest::newRow("Ctrl+Right by words") << lines << u"C-Right C-Right"_s << lines << 5 << 5;
    QTest::newRow("Ctrl+Left by words") << lines << u"C-End C-Left C-Left C-Left"_s << lines << 7 << 7;
    QTest::newRow("Shift+Right selects") << lines << u"S-Right S-Right"_s << lines << 2 << 0;
    QTest::newRow("Shift+Down selects the row") << lines << u"S-Down"_s << lines << 7 << 0;
    QTest::newRow("Shift+Ctrl+End selects to the end") << lines << u"Right C-S-End"_s << lines << 13 << 1;
    QTest::newRow("Left ends a selection at its start") << lines << u"Right S-Right S-Right Left"_s << lines << 1 << 1;
    QTest::newRow("Right ends a selection at its end") << lines << u"S-Right S-Right Right"_s << lines << 2 << 2;
    QTest::newRow("Ctrl+A") << lines << u"C-A"_s << lines << 13 << 0;
    QTest::newRow("typed text") << lines << u":Xy_я"_s << "Xy \xFF" + lines << 4 << 4;
    QTest::newRow("a character the code page lacks") << lines << u":€ü"_s << "\x88?" + lines << 2 << 2;
    QTest::newRow("Enter is CR LF") << lines << u"Right Enter"_s << QByteArray("a\r\nb cd\r\nef\r\ngh") << 3 << 3;
    QTest::newRow("Backspace takes a line end whole")
        << lines << u"Down Backspace"_s << QByteArray("ab cdef\r\ngh") << 5 << 5;
    QTest::newRow("Delete takes a line end whole") << lines << u"End Delete"_s << QByteArray("ab cdef\r\ngh") << 5 << 5;
    QTest::newRow("Backspace at the start does nothing") << lines << u"Backspace"_s << lines << 0 << 0;
    QTest::newRow("typing replaces the selection") << lines << u"S-End :X"_s << QByteArray("X\r\nef\r\ngh") << 1 << 1;
    QTest::newRow("Delete takes the selection")
        << lines << u"Right S-Down Delete"_s << QByteArray("af\r\ngh") << 1 << 1;
    QTest::newRow("Ctrl+Backspace takes a word")
        << lines << u"End C-Backspace"_s << QByteArray("ab \r\nef\r\ngh") << 3 << 3;
    QTest::newRow("Ctrl+Z undoes typing as one step") << lines << u":xyz C-Z"_s << lines << 0 << 0;
    QTest::newRow("Ctrl+Z, Ctrl+Shift+Z") << lines << u":xyz C-Z C-S-Z"_s << "xyz" + lines << 3 << 3;
    QTest::newRow("Ctrl+Y redoes") << lines << u"End Backspace Backspace C-Z C-Y"_s << QByteArray("ab \r\nef\r\ngh")
                                   << 3 << 3;
    QTest::newRow("cut and paste") << lines << u"S-Right S-Right C-X C-End C-V"_s << QByteArray(" cd\r\nef\r\nghab")
                                   << 13 << 13;
    QTest::newRow("a click") << lines << u"@8"_s << lines << 8 << 8;
    QTest::newRow("a click past a row's end") << lines << u"@1 End Right Right"_s << lines << 8 << 8;
    QTest::newRow("shift+click selects") << lines << u"@1 S@9"_s << lines << 9 << 1;
    QTest::newRow("a double-click selects a word") << lines << u"D@4"_s << lines << 5 << 3;
    QTest::newRow("a click in the selection ends it there") << lines << u"S-End @2"_s << lines << 2 << 2;
    QTest::newRow("a drag selects") << lines << u"1>8"_s << lines << 8 << 1;
    QTest::newRow("a drag back selects") << lines << u"11>3"_s << lines << 3 << 11;
    QTest::newRow("a click puts the typing there")
        << lines << u"@12 :Z"_s << QByteArray("ab cd\r\nef\r\ngZh") << 13 << 13;
    QTest::newRow("Shift+Enter is CR LF")
        << lines << u"Right S-Enter"_s << QByteArray("a\r\nb cd\r\nef\r\ngh") << 3 << 3;
    QTest::newRow("Enter on the keypad is CR LF")
        << lines << u"Right KpEnter"_s << QByteArray("a\r\nb cd\r\nef\r\ngh") << 3 << 3;
    QTest::newRow("Enter at a long line's block break")
        << line << u"=1000 Enter :z"_s << line.left(1000) + "\r\nz" + line.mid(1000) << 1003 << 1003;
    QTest::newRow("Enter in a long line's second block, undone")
        << line << u"=1010 Enter :z C-Z C-Z"_s << line << 1010 << 1010;
    QTest::newRow("Right over a long line's block break")
        << line << u"=999 Right Right S-Left"_s << line << 1000 << 1001;
}

void TestTextView::scripts()
{
    // Guards against a key or a click that moves the caret, selects or edits other than as a text box does:
    // a caret left inside a line end, a line end taken half, a lost goal column, an undo that takes more or
    // less than the step, or a click that lands on the wrong character.
    QFETCH(QByteArray, bytes);
    QFETCH(QString, script);
    QFETCH(QByteArray, result);
    QFETCH(int, caret);
    QFETCH(int, anchor);

    QGuiApplication::clipboard()->clear();
    ShownView shown(bytes);
    QVERIFY(QTest::qWaitForWindowExposed(&shown.view));
    shown.view.setFocus();
    Play(shown.view, script);
    QCOMPARE(Visible(shown.view.bytes()), Visible(result));
    QCOMPARE(shown.view.caretPosition(), caret);
    QCOMPARE(shown.view.anchorPosition(), anchor);
}

void TestTextView::randomEditsMatchAByteString()
{
    // Guards against an edit, undo, redo or append that leaves the box's bytes other than a plain byte
    // string's after the same steps, and against an index of lines and characters that no longer fits the
    // bytes: the faults of a text held in pieces, at a piece's end or a line end split between two pieces.
    const QList<QByteArray> parts {"\r\n", "\r", "\n", "x", "Имя ", "\xA0", QByteArray(1, '\0'),
        QByteArray(70'000, 'p'), QByteArray(Longest + 3, 'q')};
    QRandomGenerator random(2027);
    for (int round = 0; round < 6; ++round) {
        TextView view;
        view.resize(200, 120);
        QByteArray model;
        for (int n = random.bounded(20); n > 0; --n)
            model += parts.at(random.bounded(int(parts.size()) - 2));
        view.setBytes(model);
        view.show();

        // The model's history: each step's text after it, and how the last step may grow.
        struct Step {
            QByteArray text;
            enum { Other, Typing, Deleting } kind = Other;
            qsizetype from = 0;
            qsizetype to = 0;
        };
        QList<Step> steps {{model}};
        qsizetype done = 0;
        const auto inside = [&](qsizetype p) {
            return p > 0 && p < model.size() && model[p - 1] == '\r' && model[p] == '\n';
        };
        const auto anywhere = [&] {
            const qsizetype p = random.bounded(int(model.size()) + 1);
            return inside(p) ? p - 1 : p;
        };
        const auto record = [&](Step step) {
            steps.resize(done + 1);
            Step &last = steps.last();
            const bool typing = step.kind == Step::Typing && last.kind == Step::Typing && step.from == last.to;
            const bool deleting = step.kind == Step::Deleting && last.kind == Step::Deleting
                && (step.from == last.from || step.to == last.from);
            if (done > 0 && (typing || deleting)) {
                last.text = step.text;
                last.to = step.kind == Step::Typing ? step.to : last.to;
                last.from = step.kind == Step::Deleting ? step.from : last.from;
                return;
            }
            steps.append(step);
            ++done;
        };
        for (int n = 0; n < 120; ++n) {
            const int op = random.bounded(9);
            const QByteArray part = parts.at(random.bounded(int(parts.size())));
            QString what;
            if (op == 0) { // insert
                const qsizetype at = anywhere();
                QVERIFY(view.replace(at, at, Cp1251::Decode(part)));
                QByteArray entered = part;
                entered.replace("\r\n", "\n").replace('\r', '\n').replace("\n", "\r\n");
                model.insert(at, entered);
                record({model});
                what = u"insert at %1"_s.arg(at);
            } else if (op == 1) { // delete
                qsizetype from = anywhere();
                qsizetype to = anywhere();
                if (to < from)
                    std::swap(from, to);
                view.replace(from, to, QString());
                model.remove(from, to - from);
                if (to > from)
                    record({model});
                what = u"delete %1 to %2"_s.arg(from).arg(to);
            } else if (op == 2) { // paste over a selection
                const qsizetype from = anywhere();
                const qsizetype to = anywhere();
                view.setCaretPosition(from);
                view.setCaretPosition(to, TextView::CaretMove::KeepAnchor);
                QGuiApplication::clipboard()->setText(Cp1251::Decode(part));
                view.paste();
                QByteArray entered = part;
                entered.replace("\r\n", "\n").replace('\r', '\n').replace("\n", "\r\n");
                model.replace(std::min(from, to), std::abs(to - from), entered);
                record({model});
                what = u"paste"_s;
            } else if (op == 3 || op == 4) { // typing at the caret
                const qsizetype at = op == 3 ? anywhere() : view.caretPosition();
                view.setCaretPosition(at);
                QTest::keyClicks(&view, u"ab"_s);
                model.insert(at, "ab");
                record({model, Step::Typing, at, at + 2});
                what = u"typing at %1"_s.arg(at);
            } else if (op == 5) { // Backspace
                const qsizetype at = view.caretPosition();
                QTest::keyClick(&view, Qt::Key_Backspace);
                const qsizetype length = at >= 2 && model.mid(at - 2, 2) == "\r\n" ? 2 : at > 0 ? 1 : 0;
                model.remove(at - length, length);
                if (length > 0)
                    record({model, Step::Deleting, at - length, at});
                what = u"backspace at %1"_s.arg(at);
            } else if (op == 6) {
                view.undo();
                if (done > 0)
                    model = steps.at(--done).text;
                what = u"undo"_s;
            } else if (op == 7) {
                view.redo();
                if (done + 1 < steps.size())
                    model = steps.at(++done).text;
                what = u"redo"_s;
            } else { // the program's append, which starts the history anew
                view.appendBytes(part);
                model += part;
                steps = {{model}};
                done = 0;
                what = u"append"_s;
            }
            const QByteArray context = u"round %1, step %2: %3"_s.arg(round).arg(n).arg(what).toUtf8();
            QVERIFY2(view.bytes() == model, context.constData());
            QVERIFY2(!inside(view.caretPosition()), context.constData());
            // The index of lines and characters at a few places.
            const QList<qsizetype> ends = LineEnds(model);
            QVERIFY2(view.characterCount() == model.size() - ends.size(), context.constData());
            for (int probe = 0; probe < 4; ++probe) {
                const qsizetype p = anywhere();
                const qsizetype before
                    = std::count_if(ends.begin(), ends.end(), [p](qsizetype e) { return e + 1 < p; });
                QVERIFY2(view.characterOf(p) == p - before, context.constData());
                QVERIFY2(view.positionOfCharacter(p - before) == p, context.constData());
                qsizetype start = 0;
                for (const qsizetype e : ends)
                    start = e + 1 < p ? e + 2 : start;
                QVERIFY2(view.lineStart(p) == start, context.constData());
                const auto next = std::find_if(ends.begin(), ends.end(), [p](qsizetype e) { return e >= p; });
                QVERIFY2(view.lineEnd(p) == (next == ends.end() ? model.size() : *next), context.constData());
            }
            // Shown as a box that was given the same bytes at once: no layout kept from before an edit.
            if (n % 10 == 9) {
                TextView fresh;
                fresh.resize(view.size());
                fresh.setBytes(model);
                fresh.show();
                for (const qsizetype at : {qsizetype(0), model.size()}) {
                    view.setCaretPosition(at);
                    fresh.setCaretPosition(at);
                    QVERIFY2(
                        view.viewport()->grab().toImage() == fresh.viewport()->grab().toImage(), context.constData());
                }
            }
        }
        QVERIFY(!view.viewport()->grab().isNull());
    }
}

void TestTextView::appendKeepsCaretAndView()
{
    // Guards against an append that moves the caret or the view, as setting the whole text would.
    QByteArray bytes;
    for (int i = 0; i < 100; ++i)
        bytes += Bytes(u"\r\n Имя: x Попыток: %1"_s.arg(i));
    ShownView shown(bytes, QSize(200, 100));
    TextView &view = shown.view;
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setCaretPosition(30);
    view.verticalScrollBar()->setValue(int(view.lineStart(600)));
    const int top = view.verticalScrollBar()->value();
    QVERIFY(top > 0);
    const QImage before = view.viewport()->grab().toImage();

    view.appendBytes(Bytes(u"\r\n Имя: y"));
    QCOMPARE(view.caretPosition(), 30);
    QCOMPARE(view.verticalScrollBar()->value(), top);
    QCOMPARE(view.viewport()->grab().toImage(), before);
    QCOMPARE(view.bytes(), bytes + Bytes(u"\r\n Имя: y"));
}

void TestTextView::caretIsScrolledIntoView()
{
    // Guards against a caret set by the program, or moved by a key far off, that is left out of view.
    QByteArray bytes;
    for (int i = 0; i < 2000; ++i)
        bytes += Bytes(u"\r\n Имя: x Попыток: %1 Квадрат: 7"_s.arg(i));
    bytes += QByteArray(20 * Longest, 'w');
    ShownView shown(bytes, QSize(200, 100));
    TextView &view = shown.view;
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const auto caretInView = [&] {
        return view.viewport()->rect().contains(view.caretRect());
    };
    for (const qsizetype at :
        {bytes.size() / 2, bytes.size(), qsizetype(0), bytes.size() - 5 * Longest, qsizetype(40)}) {
        view.setCaretPosition(at);
        QVERIFY2(caretInView(), qPrintable(QString::number(at)));
    }
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    QVERIFY(caretInView());
    QCOMPARE(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(&view, Qt::Key_PageUp);
    QVERIFY(caretInView());
    const qsizetype paged = view.caretPosition();
    QVERIFY(paged < bytes.size());
    QTest::keyClick(&view, Qt::Key_PageDown);
    QVERIFY(caretInView());
    QVERIFY(view.caretPosition() > paged);
    // The wheel scrolls the view, not the caret.
    const int caretY = view.caretRect().y();
    QWheelEvent wheel(QPointF(10, 10), view.viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &wheel);
    QVERIFY(view.caretRect().y() > caretY);
    // The scroll bar's arrows step by a row.
    view.verticalScrollBar()->setValue(0);
    view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(view.rowAround(view.positionAt(QPoint(5, 5))).first, 2);
}

void TestTextView::copyAndPasteAreExact_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");

    const QByteArray letters(3 * Longest, '\xFF');
    QTest::newRow("across a block break") << letters << int(Longest - 10) << int(Longest + 10);
    QTest::newRow("across two block breaks") << letters << 10 << int(2 * Longest + 10);
    QTest::newRow("across CR LF, lone CR and lone LF") << QByteArray("ab\r\ncd\ref\ngh") << 1 << 12;
    QTest::newRow("NUL, A0 and 98") << QByteArray("a\0b\xA0\x98z", 6) << 0 << 6;
    QTest::newRow("the whole text") << Bytes(u"\r\n Имя: a\r\n") + letters + "\r\n" << 0 << int(3 * Longest + 13);
}

void TestTextView::copyAndPasteAreExact()
{
    // Guards against a copy that holds control pictures or block breaks in place of the log's bytes, and a
    // paste that doubles line ends or keeps a lone CR or LF, which a paste makes a line end.
    QFETCH(QByteArray, bytes);
    QFETCH(int, from);
    QFETCH(int, to);

    ShownView shown(bytes);
    TextView &view = shown.view;
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setFocus();
    view.setCaretPosition(from);
    view.setCaretPosition(to, TextView::CaretMove::KeepAnchor);
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    const QString copied = QGuiApplication::clipboard()->text();
    QCOMPARE(Visible(Bytes(copied)), Visible(bytes.mid(from, to - from)));

    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
    QByteArray expected = bytes.mid(from, to - from);
    expected.replace("\r\n", "\n").replace('\r', '\n').replace("\n", "\r\n");
    QCOMPARE(Visible(view.bytes()), Visible(QByteArray(bytes + expected)));
}

void TestTextView::undoHistoryAndModifiedFlag()
{
    // Guards against a modified flag that the program's changes set or clear, an undo that reaches past the
    // program's change into what it replaced, and a flag that stays set when the player undoes every edit.
    ShownView shown("old\r\n");
    TextView &view = shown.view;
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setFocus();
    view.setCaretPosition(3);
    QVERIFY(!view.isModified());
    QTest::keyClicks(&view, u"ab"_s);
    QVERIFY(view.isModified());
    view.undo();
    QVERIFY(!view.isModified());
    QCOMPARE(view.bytes(), QByteArray("old\r\n"));
    view.redo();
    QVERIFY(view.isModified());

    view.appendBytes("\r\nnew");
    QVERIFY(view.isModified());
    QVERIFY(!view.canUndo());
    view.undo();
    QCOMPARE(view.bytes(), QByteArray("oldab\r\n\r\nnew"));

    view.setModified(false);
    QTest::keyClick(&view, Qt::Key_Backspace);
    QVERIFY(view.isModified());
    view.setBytes("other");
    QVERIFY(view.isModified());
    QVERIFY(!view.canUndo());
    view.setModified(false);
    view.insertBytes(0, "x");
    QVERIFY(!view.isModified());
    QCOMPARE(view.bytes(), QByteArray("xother"));
}

void TestTextView::readOnlyKeepsItsText()
{
    // Guards against a read-only box that the player changes by keys, paste, cut, the input method or
    // undo, and one in which the caret, the selection or the copy no longer work.
    ShownView shown("ab\r\ncd");
    TextView &view = shown.view;
    view.setReadOnly(true);
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setFocus();
    QGuiApplication::clipboard()->setText(u"pasted"_s);
    Play(view, u":xy Enter Backspace Delete C-V C-Z @1 S-Right S-Right C-X"_s);
    QInputMethodEvent commit;
    commit.setCommitString(u"im"_s);
    QApplication::sendEvent(&view, &commit);
    QVERIFY(!view.replace(0, 1, u"z"_s));
    QCOMPARE(view.bytes(), QByteArray("ab\r\ncd"));
    QVERIFY(!view.isModified());
    QCOMPARE(view.selectionStart(), 1);
    QCOMPARE(view.selectionEnd(), 4);
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"b\r\n"_s);
    QVERIFY(!view.testAttribute(Qt::WA_InputMethodEnabled));
}

void TestTextView::inputMethodCommitIsTyped()
{
    // Guards against text committed by an input method that is lost, put elsewhere than at the caret, or
    // not encoded as the box's bytes.
    ShownView shown("ab");
    TextView &view = shown.view;
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setFocus();
    view.setCaretPosition(1);
    QVERIFY(view.inputMethodQuery(Qt::ImEnabled).toBool());
    QCOMPARE(view.inputMethodQuery(Qt::ImCursorPosition).toInt(), 1);
    QCOMPARE(view.inputMethodQuery(Qt::ImSurroundingText).toString(), u"ab"_s);
    QInputMethodEvent commit;
    commit.setCommitString(u"ёж"_s);
    QApplication::sendEvent(&view, &commit);
    QCOMPARE(view.bytes(), Bytes(u"aёжb"));
    QCOMPARE(view.caretPosition(), 3);
    QInputMethodEvent replace;
    replace.setCommitString(u"Ё"_s, -2, 1);
    QApplication::sendEvent(&view, &replace);
    QCOMPARE(view.bytes(), Bytes(u"aЁжb"));
    QVERIFY(view.caretRect().isValid());

    // The text being composed shows, but is no part of the bytes until it is committed.
    const QImage before = view.viewport()->grab().toImage();
    QInputMethodEvent composing(u"пр"_s, {{QInputMethodEvent::Cursor, 2, 1, QVariant()}});
    QApplication::sendEvent(&view, &composing);
    QCOMPARE(view.bytes(), Bytes(u"aЁжb"));
    QVERIFY(view.viewport()->grab().toImage() != before);
    QInputMethodEvent committed;
    committed.setCommitString(u"при"_s);
    QApplication::sendEvent(&view, &committed);
    QCOMPARE(view.bytes(), Bytes(u"aЁприжb"));
    TextView fresh;
    fresh.resize(view.size());
    fresh.setBytes(view.bytes());
    fresh.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fresh));
    QCOMPARE(view.viewport()->grab().toImage(), fresh.viewport()->grab().toImage());
}

void TestTextView::droppedTextGoesInAsTyped()
{
    // Guards against a drop from another program that is lost, put elsewhere than under the pointer, keeps
    // a lone line end, or goes into a read-only box.
    for (const bool readOnly : {false, true}) {
        ShownView shown("ab\r\ncd");
        TextView &view = shown.view;
        view.setReadOnly(readOnly);
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QMimeData data;
        data.setText(u"x\ny"_s);
        const QPointF point = PointOf(view, 5);
        QDragEnterEvent enter(point.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &enter);
        QCOMPARE(enter.isAccepted(), !readOnly);
        QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &drop);
        QCOMPARE(view.bytes(), readOnly ? QByteArray("ab\r\ncd") : QByteArray("ab\r\ncx\r\nyd"));
        QCOMPARE(view.isModified(), !readOnly);
    }
}

void TestTextView::contextMenuSpeaksRussian_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QStringList>("items");

    QTest::newRow("editable") << false
                              << QStringList {u"&Отменить действие"_s, u"&Повторить действие"_s, u"&Вырезать"_s,
                                     u"&Копировать"_s, u"В&ставить"_s, u"Удалить"_s, u"Выделить всё"_s};
    QTest::newRow("read-only") << true << QStringList {u"&Копировать"_s, u"Выделить всё"_s};
}

void TestTextView::contextMenuSpeaksRussian()
{
    // Guards against a context menu in English, or one that offers to edit a read-only box.
    QFETCH(bool, readOnly);
    QFETCH(QStringList, items);

    QTranslator translator;
    if (!translator.load(
            QLocale(QLocale::Russian), u"qtbase"_s, u"_"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QSKIP("Qt's Russian translation qtbase_ru is not installed");
    QCoreApplication::installTranslator(&translator);
    ShownView shown("ab cd");
    TextView &view = shown.view;
    view.setReadOnly(readOnly);
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), view.viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(view.viewport(), &event);
    QMenu *menu = view.findChild<QMenu *>();
    QVERIFY(menu);
    QStringList shown_;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator())
            shown_.append(action->text().section(u'\t', 0, 0));
    }
    QCoreApplication::removeTranslator(&translator);
    menu->close();
    QCOMPARE(shown_.join(u'|'), items.join(u'|'));
}

void TestTextView::frameIsTheStockBoxs()
{
    // Guards against a focus ring or frame other than the stock text box's, with and without the focus.
    QWidget window;
    window.resize(400, 200);
    auto *stock = new QPlainTextEdit(&window);
    auto *view = new TextView(&window);
    stock->setGeometry(0, 0, 150, 100);
    view->setGeometry(200, 0, 150, 100);
    stock->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    const auto frame = [](QWidget *widget) {
        QImage image = widget->grab().toImage();
        // Only the frame's pixels: the inside and the scroll bar are the box's own business.
        for (int y = 3; y < image.height() - 3; ++y)
            for (int x = 3; x < image.width() - 3; ++x)
                image.setPixel(x, y, 0);
        return image;
    };
    QCOMPARE(frame(view), frame(stock));
    stock->setFocus();
    QTRY_VERIFY(stock->hasFocus());
    const QImage stockFocused = frame(stock);
    view->setFocus();
    QTRY_VERIFY(view->hasFocus());
    QCOMPARE(frame(view), stockFocused);
}

void TestTextView::screenReaderReadsEveryOffset_data()
{
    QTest::addColumn<QAccessible::TextBoundaryType>("boundary");

    QTest::newRow("character") << QAccessible::CharBoundary;
    QTest::newRow("word") << QAccessible::WordBoundary;
    QTest::newRow("sentence") << QAccessible::SentenceBoundary;
    QTest::newRow("paragraph") << QAccessible::ParagraphBoundary;
    QTest::newRow("line") << QAccessible::LineBoundary;
    QTest::newRow("no boundary") << QAccessible::NoBoundary;
}

void TestTextView::screenReaderReadsEveryOffset()
{
    // Guards against units of the text interface that leave out or repeat characters, that do not hold
    // their offset, that disagree with the text read as a whole or with the units before and after them,
    // offsets that disagree with the caret, and a toolkit warning on the way.
    QFETCH(QAccessible::TextBoundaryType, boundary);

    const QByteArray log = Bytes(u"\r\n Имя: a Попыток: 1. Ещё\r\nлоне\rCR\nLF\n\r\r\r\n\r\n")
        + QByteArray(2 * Longest + 5, '\xFF') + "\r\nx\0\xA0\x98 y\r";
    const NoWarnings noWarnings;
    ShownView shown(log);
    TextView &view = shown.view;
    view.setAccessibleName(u"Рекорды"_s);
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&view);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    QCOMPARE(accessible->text(QAccessible::Name), u"Рекорды"_s);
    QVERIFY(accessible->state().multiLine);
    QAccessibleTextInterface *text = accessible->textInterface();
    QVERIFY(text);
    QString shownText = Cp1251::Decode(log);
    shownText.replace(u"\r\n"_s, u"\u2029"_s)
        .replace(u'\r', u'\u240D')
        .replace(u'\n', u'\u240A')
        .replace(u'\u2029', u'\n');
    const int count = text->characterCount();
    QCOMPARE(count, shownText.size());
    QCOMPARE(text->text(0, count), shownText);
    QCOMPARE(accessible->text(QAccessible::Value), shownText);
    for (const int caret : {0, 3, count / 2, count}) {
        view.setCaretPosition(view.positionOfCharacter(caret));
        QCOMPARE(text->cursorPosition(), caret);
    }
    text->setCursorPosition(5);
    QCOMPARE(view.caretPosition(), 6);
    text->setSelection(0, 2, 30);
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(start, 2);
    QCOMPARE(end, 30);
    QCOMPARE(view.selectedText(), Cp1251::Decode(log.mid(3, 29)));

    QString tiled;
    for (int offset = 0; offset <= count; ++offset) {
        const QString where = u"offset %1"_s.arg(offset);
        start = end = -1;
        const QString read = text->textAtOffset(offset, boundary, &start, &end);
        QVERIFY2(start <= offset && (offset < end || (offset == count && end == count)), qPrintable(where));
        QCOMPARE(read, text->text(start, end));
        if (start == offset)
            tiled += read;
        if (boundary == QAccessible::LineBoundary)
            QVERIFY2(!read.chopped(read.endsWith(u'\n') ? 1 : 0).contains(u'\n'), qPrintable(where));
        int before = -1;
        int beforeEnd = -1;
        text->textBeforeOffset(offset, boundary, &before, &beforeEnd);
        QVERIFY2(start == 0 || beforeEnd == start, qPrintable(where));
        int after = -1;
        int afterEnd = -1;
        text->textAfterOffset(offset, boundary, &after, &afterEnd);
        QVERIFY2(end == count || after == end, qPrintable(where));
        if (offset < count)
            QVERIFY2(text->characterRect(offset).isValid(), qPrintable(where));
    }
    QCOMPARE(tiled, shownText);
    // A substring scrolled into view, the caret left where it is.
    view.setCaretPosition(0);
    text->scrollToSubstring(count - 3, count - 1);
    QVERIFY(view.viewport()->rect().contains(view.characterRect(view.positionOfCharacter(count - 3))));
    QCOMPARE(view.caretPosition(), 0);
    // The character under a point is the one whose rectangle holds it.
    view.setCaretPosition(0);
    for (const int offset : {0, 3, 10}) {
        const QRect rect = text->characterRect(offset);
        QCOMPARE(text->offsetAtPoint(rect.center()), offset);
    }
    QVERIFY2(NoWarnings::warnings().isEmpty(), qPrintable(NoWarnings::warnings().join(u'\n')));
}

void TestTextView::screenReaderEditsOnlyAnEditableBox()
{
    // Guards against a read-only box that the screen reader's editable-text interface changes, and an
    // editable one whose edits through it are lost or not the player's own.
    for (const bool readOnly : {false, true}) {
        ShownView shown("ab\r\ncd");
        TextView &view = shown.view;
        view.setReadOnly(readOnly);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&view);
        QCOMPARE(accessible->editableTextInterface() == nullptr, readOnly);
        QCOMPARE(accessible->state().readOnly, readOnly);
        QCOMPARE(accessible->state().editable, !readOnly);
        // Asked for all the same, as a client of the bus may do.
        auto *editable = dynamic_cast<QAccessibleEditableTextInterface *>(accessible);
        QVERIFY(editable);
        editable->insertText(3, u"x\ny"_s);
        editable->deleteText(0, 1);
        editable->replaceText(0, 1, u"z"_s);
        QCOMPARE(view.bytes(), readOnly ? QByteArray("ab\r\ncd") : QByteArray("z\r\nx\r\nycd"));
        QCOMPARE(view.isModified(), !readOnly);
    }
}

void TestTextView::unbrokenLineIsShownAndAnswers()
{
    // Guards against a box that freezes on a line of megabytes with no place to wrap: it is shown, painted,
    // and a key press moves the caret. How fast is the benchmark's to tell.
    const QByteArray bytes(8'000'000, '\xFF');
    ShownView shown(bytes);
    TextView &view = shown.view;
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setFocus();
    QVERIFY(!view.viewport()->grab().isNull());
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(view.caretPosition(), bytes.size());
    QVERIFY(view.viewport()->rect().intersects(view.caretRect()));
    QTest::keyClick(&view, Qt::Key_PageUp);
    QVERIFY(view.caretPosition() < bytes.size());
    QVERIFY(view.bytes() == bytes);
    // The slider at the end shows the end of the line.
    view.verticalScrollBar()->setValue(0);
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    QVERIFY(view.viewport()->rect().contains(view.characterRect(bytes.size() - 1)));
}

QTEST_MAIN(TestTextView)
#include "tst_textview.moc"
