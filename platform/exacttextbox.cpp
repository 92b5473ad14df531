#include "exacttextbox.h"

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
} // namespace

ExactTextBox::ExactTextBox(QWidget *parent) : QPlainTextEdit(parent) { }

QString ExactTextBox::ToDocumentText(QStringView text)
{
    QString result(text.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(result.data());
    const char16_t *in = text.utf16();
    const char16_t *const end = in + text.size();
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
    result.truncate(out - reinterpret_cast<char16_t *>(result.data()));
    return result;
}

QString ExactTextBox::FromDocumentText(QStringView documentText)
{
    qsizetype breaks = 0;
    for (const QChar c : documentText)
        breaks += c == ParagraphSeparator || c == LineSeparator;
    QString result(documentText.size() + breaks, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(result.data());
    for (const QChar qc : documentText) {
        const char16_t c = qc.unicode();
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
    return result;
}

QString ExactTextBox::Text() const
{
    return FromDocumentText(document()->toRawText());
}

void ExactTextBox::SetText(QStringView text)
{
    setPlainText(ToDocumentText(text));
}

void ExactTextBox::AppendText(QStringView text)
{
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(ToDocumentText(text));
}
