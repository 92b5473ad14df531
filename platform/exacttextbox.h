#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <QStringView>

// A multi-line text box whose text comes back exactly as it was set: CR LF pairs, lone CR and LF, and
// every other character. Qt's text document turns every kind of line end into a paragraph break and
// its plain text turns U+00A0 into a space, so this is the one place that knows how the document
// stores a text: a CR LF is a paragraph break, a lone CR or LF is shown as its control picture
// (U+240D, U+240A), which no Windows-1251 text can hold, and is mapped back when the text is read.
class ExactTextBox : public QPlainTextEdit
{
public:
    explicit ExactTextBox(QWidget *parent = nullptr);

    QString Text() const;
    void SetText(QStringView text);

    // Appends at the end without setting the whole text again and without moving the view.
    void AppendText(QStringView text);

    static QString ToDocumentText(QStringView text);
    static QString FromDocumentText(QStringView documentText);
};
