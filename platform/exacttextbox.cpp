// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/exacttextbox.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace
{
constexpr char16_t CarriageReturn = u'\r';
constexpr char16_t LineFeed = u'\n';
constexpr char16_t CarriageReturnPicture = u'\u240D';
constexpr char16_t LineFeedPicture = u'\u240A';
constexpr char16_t ParagraphSeparator = u'\u2029';
constexpr char16_t LineSeparator = u'\u2028';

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
    return fromDocumentText(document()->toRawText());
}

void ExactTextBox::setText(QStringView text)
{
    setPlainText(toDocumentText(text));
}

void ExactTextBox::setText(QString &&text)
{
    char16_t *const out = reinterpret_cast<char16_t *>(text.data());
    text.truncate(toDocument(out, out + text.size(), out) - out);
    setPlainText(text);
}

void ExactTextBox::appendText(QStringView text)
{
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(toDocumentText(text));
}

int ExactTextBox::documentEnd() const
{
    return document()->characterCount() - 1;
}

QString ExactTextBox::textFrom(int position) const
{
    QTextCursor cursor(document());
    cursor.setPosition(position);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    return fromDocumentText(cursor.selectedText());
}

void ExactTextBox::insertText(int position, QStringView text)
{
    QTextCursor cursor(document());
    cursor.setPosition(position);
    cursor.insertText(toDocumentText(text));
}
