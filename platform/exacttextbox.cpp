// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/exacttextbox.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace
{
constexpr char16_t CarriageReturn = u'\r';
constexpr char16_t LineFeed = u'\n';
constexpr char16_t CarriageReturnPicture = u'\u240D';
constexpr char16_t LineFeedPicture = u'\u240A';
constexpr char16_t ParagraphSeparator = u'\u2029';
constexpr char16_t LineSeparator = u'\u2028';

// The property of a paragraph that continues the line of the paragraph before it.
constexpr int ContinuesLine = QTextFormat::UserProperty;
// How far back from a long line's LongestBlock-th character a break looks for a space to follow.
constexpr qsizetype SpaceLookBack = 64;

bool continuesLine(const QTextBlock &block)
{
    return block.blockFormat().boolProperty(ContinuesLine);
}

// Whether a text in the document's form holds a line longer than one paragraph may be.
bool hasLongLine(QStringView documentText)
{
    qsizetype column = 0;
    for (const QChar c : documentText) {
        column = c == LineFeed ? 0 : column + 1;
        if (column > ExactTextBox::LongestBlock)
            return true;
    }
    return false;
}

// The document's form of the text from `in` to `end`, written from `out` on; out may be in, since the
// document's form is never longer. Returns the end of what was written.
char16_t *toDocument(const char16_t *in, const char16_t *const end, char16_t *out)
{
    while (in != end) {
        const char16_t c = *in++;
        if (c == CarriageReturn) {
            if (in != end && *in == LineFeed) {
                ++in;
                *out++ = LineFeed;
            } else {
                *out++ = CarriageReturnPicture;
            }
        } else if (c == LineFeed) {
            *out++ = LineFeedPicture;
        } else {
            *out++ = c;
        }
    }
    return out;
}

// The exact text of the document's characters from `in` to `end`, written from `out` on, where there is
// room for twice as many: a paragraph break becomes two characters. Returns the end of what was written.
char16_t *fromDocument(const char16_t *in, const char16_t *const end, char16_t *out)
{
    while (in != end) {
        const char16_t c = *in++;
        switch (c) {
        case ParagraphSeparator:
        case LineSeparator: // a line break typed with Shift+Enter
            *out++ = CarriageReturn;
            *out++ = LineFeed;
            break;
        case CarriageReturnPicture:
            *out++ = CarriageReturn;
            break;
        case LineFeedPicture:
            *out++ = LineFeed;
            break;
        default:
            *out++ = c;
        }
    }
    return out;
}
// Appends the exact text of the document's characters in `part`, which holds no paragraph break.
void appendFromDocument(QString &out, QStringView part)
{
    const qsizetype breaks = std::count(part.begin(), part.end(), QChar(LineSeparator));
    const qsizetype at = out.size();
    out.resize(at + part.size() + breaks);
    char16_t *const begin = reinterpret_cast<char16_t *>(out.data()) + at;
    fromDocument(part.utf16(), part.utf16() + part.size(), begin);
}

// A pasted or dropped text in the document's form: each of its line ends, whatever its kind, becomes a
// line end of the box, as a typed Enter does; the rest is taken as it is.
QString pastedDocumentText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QString(LineFeed));
    text.replace(QChar(CarriageReturn), QChar(LineFeed));
    return text;
}
} // namespace

ExactTextBox::ExactTextBox(QWidget *parent) : QPlainTextEdit(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

void ExactTextBox::lock()
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

QString ExactTextBox::toDocumentText(QStringView text)
{
    QString result(text.size(), Qt::Uninitialized);
    char16_t *const out = reinterpret_cast<char16_t *>(result.data());
    result.truncate(toDocument(text.utf16(), text.utf16() + text.size(), out) - out);
    return result;
}

QString ExactTextBox::fromDocumentText(QStringView documentText)
{
    qsizetype breaks = 0;
    for (const QChar c : documentText)
        breaks += c == ParagraphSeparator || c == LineSeparator;
    QString result(documentText.size() + breaks, Qt::Uninitialized);
    char16_t *const out = reinterpret_cast<char16_t *>(result.data());
    fromDocument(documentText.utf16(), documentText.utf16() + documentText.size(), out);
    return result;
}

QString ExactTextBox::text() const
{
    if (!m_continuedLines)
        return fromDocumentText(document()->toRawText());
    return textBetween(0, documentEnd());
}

void ExactTextBox::setText(QStringView text)
{
    setDocumentText(toDocumentText(text));
}

void ExactTextBox::setText(QString &&text)
{
    char16_t *const out = reinterpret_cast<char16_t *>(text.data());
    text.truncate(toDocument(out, out + text.size(), out) - out);
    setDocumentText(std::move(text));
}

void ExactTextBox::setDocumentText(QString &&documentText)
{
    m_continuedLines = false;
    if (!hasLongLine(documentText)) {
        setPlainText(documentText);
        return;
    }
    // Cleared as setPlainText clears, then filled paragraph by paragraph with no step to undo.
    setPlainText(QString());
    QTextDocument *const doc = document();
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    QTextCursor cursor(doc);
    insertDocumentText(cursor, documentText);
    doc->setUndoRedoEnabled(undo);
    setTextCursor(QTextCursor(doc));
}

void ExactTextBox::insertDocumentText(QTextCursor &cursor, QStringView text)
{
    cursor.beginEditBlock();
    // A line end typed into a paragraph takes that paragraph's format, so one put into a paragraph that
    // continues a line is made by hand.
    bool continued = continuesLine(cursor.block());
    qsizetype start = 0;
    const auto put = [&](qsizetype end) {
        QStringView part = text.sliced(start, end - start);
        start = end;
        if (continued) {
            const qsizetype lineEnd = part.indexOf(QChar(LineFeed));
            if (lineEnd < 0) {
                cursor.insertText(part.toString());
                return;
            }
            cursor.insertText(part.first(lineEnd).toString());
            cursor.insertBlock(QTextBlockFormat());
            continued = false;
            part = part.sliced(lineEnd + 1);
        }
        cursor.insertText(part.toString());
    };
    QTextBlockFormat continuation;
    continuation.setProperty(ContinuesLine, true);

    qsizetype column = cursor.positionInBlock();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == LineFeed) {
            column = 0;
            continue;
        }
        if (column < LongestBlock) {
            ++column;
            continue;
        }
        // The line is full before character i: break it after a space shortly before, if there is one, so
        // that words stay whole; never inside a surrogate pair.
        qsizetype split = i;
        for (qsizetype j = i; j > std::max(start, i - SpaceLookBack); --j) {
            if (text[j - 1] == u' ') {
                split = j;
                break;
            }
        }
        if (split == i && i > start && text[i].isLowSurrogate() && text[i - 1].isHighSurrogate())
            --split;
        put(split);
        cursor.insertBlock(continuation);
        continued = true;
        m_continuedLines = true;
        column = i - split + 1;
    }
    put(text.size());
    cursor.endEditBlock();
}

void ExactTextBox::appendText(QStringView text)
{
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    insertDocumentText(cursor, toDocumentText(text));
}

int ExactTextBox::documentEnd() const
{
    return document()->characterCount() - 1;
}

QString ExactTextBox::textFrom(int position) const
{
    return textBetween(position, documentEnd());
}

QString ExactTextBox::textBetween(int from, int to) const
{
    if (!m_continuedLines) {
        QTextCursor cursor(document());
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        return fromDocumentText(cursor.selectedText());
    }
    QString result;
    result.reserve(to - from);
    for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        const int start = block.position();
        // The paragraph break before this block, if it lies in the range.
        if (start > from && !continuesLine(block))
            result += QStringView(u"\r\n");
        const QString blockText = block.text();
        const qsizetype first = std::max(from - start, 0);
        const qsizetype last = std::min<qsizetype>(to - start, blockText.size());
        if (last > first)
            appendFromDocument(result, QStringView(blockText).sliced(first, last - first));
    }
    return result;
}

void ExactTextBox::insertText(int position, QStringView text)
{
    QTextCursor cursor(document());
    cursor.setPosition(position);
    insertDocumentText(cursor, toDocumentText(text));
}

QMimeData *ExactTextBox::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    auto *data = new QMimeData;
    data->setText(textBetween(cursor.selectionStart(), cursor.selectionEnd()));
    return data;
}

void ExactTextBox::insertFromMimeData(const QMimeData *source)
{
    if (isReadOnly() || !source || !source->hasText())
        return;
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    insertDocumentText(cursor, pastedDocumentText(source->text()));
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}

void ExactTextBox::keyPressEvent(QKeyEvent *event)
{
    // Qt's Enter gives the new paragraph the format of the one it splits, which would make a typed line end
    // inside a long line's continuation no line end at all.
    if (!isReadOnly() && event->matches(QKeySequence::InsertParagraphSeparator)) {
        QTextCursor cursor = textCursor();
        cursor.beginEditBlock();
        cursor.removeSelectedText();
        cursor.insertBlock(QTextBlockFormat(), cursor.charFormat());
        cursor.endEditBlock();
        setTextCursor(cursor);
        ensureCursorVisible();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}
