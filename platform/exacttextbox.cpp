#include "exacttextbox.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <array>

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

void ExactTextBox::Lock()
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

QString ExactTextBox::ToDocumentText(QStringView text)
{
    QString result(text.size(), Qt::Uninitialized);
    char16_t *const out = reinterpret_cast<char16_t *>(result.data());
    result.truncate(toDocument(text.utf16(), text.utf16() + text.size(), out) - out);
    return result;
}

void ExactTextBox::FromDocumentText(QStringView documentText, const PieceReader &piece)
{
    // Each piece is made in a small buffer of its own, which stays in the processor's cache where a copy
    // of the whole text would not. It holds the exact text of PieceSize characters of the document, and
    // one more in front: the first half of a surrogate pair that the last piece kept back.
    std::array<char16_t, 1 + 2 * PieceSize> buffer;
    char16_t *const start = buffer.data();
    const char16_t *in = documentText.utf16();
    const char16_t *const end = in + documentText.size();
    qsizetype kept = 0;
    while (in != end) {
        const char16_t *const stop = end - in > PieceSize ? in + PieceSize : end;
        char16_t *const out = fromDocument(in, stop, start + kept);
        in = stop;
        const bool splitsPair = in != end && QChar::isHighSurrogate(out[-1]);
        piece(QStringView(start, out - (splitsPair ? 1 : 0)));
        kept = splitsPair ? 1 : 0;
        if (splitsPair)
            *start = out[-1];
    }
}

QString ExactTextBox::FromDocumentText(QStringView documentText)
{
    qsizetype breaks = 0;
    for (const QChar c : documentText)
        breaks += c == ParagraphSeparator || c == LineSeparator;
    QString result(documentText.size() + breaks, Qt::Uninitialized);
    char16_t *const out = reinterpret_cast<char16_t *>(result.data());
    fromDocument(documentText.utf16(), documentText.utf16() + documentText.size(), out);
    return result;
}

QString ExactTextBox::Text() const
{
    return FromDocumentText(document()->toRawText());
}

void ExactTextBox::ReadText(const PieceReader &piece) const
{
    FromDocumentText(document()->toRawText(), piece);
}

void ExactTextBox::SetText(QStringView text)
{
    setPlainText(ToDocumentText(text));
}

void ExactTextBox::SetText(QString &&text)
{
    char16_t *const out = reinterpret_cast<char16_t *>(text.data());
    text.truncate(toDocument(out, out + text.size(), out) - out);
    setPlainText(text);
}

void ExactTextBox::AppendText(QStringView text)
{
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(ToDocumentText(text));
}
