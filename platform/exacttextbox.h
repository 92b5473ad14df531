// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <QStringView>

class QTextCursor;

// A multi-line text box whose text comes back exactly as it was set: CR LF pairs, lone CR and LF, and
// every other character. Qt's text document turns every kind of line end into a paragraph break and
// its plain text turns U+00A0 into a space, so this is the one place that knows how the document
// stores a text: a CR LF is a paragraph break, a lone CR or LF is shown as its control picture
// (U+240D, U+240A), which no Windows-1251 text can hold, and is mapped back when the text is read.
// Long lines wrap at the box's width, and the box has a vertical scroll bar only.
//
// Qt lays out a paragraph as a whole, and a run of characters with no place to wrap in quadratic time,
// so a line longer than LongestBlock characters is held as several paragraphs: each after the first is
// marked as continuing the line, and its break is no line end. The box shows such a line wrapped at
// those breaks; the text read, copied and dragged out of the box has none of them.
class ExactTextBox : public QPlainTextEdit
{
    Q_OBJECT

public:
    static constexpr int LongestBlock = 1000;

    explicit ExactTextBox(QWidget *parent = nullptr);

    // Read-only for the player, who can still place the caret, select and copy.
    void lock();

    QString text() const;
    void setText(QStringView text);
    // The same for a text that is no longer needed: it is turned into the document's form where it
    // stands, so that a large log is not held twice while it loads.
    void setText(QString &&text);

    // Appends at the end without setting the whole text again and without moving the view.
    void appendText(QStringView text);

    // The document's positions, for the parts of a text that a caller keeps apart: the end of the text,
    // the exact text from a position to the end, and an exact text put in at a position. A position at
    // which a part was appended is where that part starts.
    int documentEnd() const;
    QString textFrom(int position) const;
    void insertText(int position, QStringView text);

    // The exact text of the document's positions from `from` to `to`.
    QString textBetween(int from, int to) const;

    // The document's form of a text and back, for texts whose lines fit in one paragraph each: these know
    // nothing of a long line's breaks.
    static QString toDocumentText(QStringView text);
    static QString fromDocumentText(QStringView documentText);

protected:
    QMimeData *createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData *source) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setDocumentText(QString &&documentText);
    void insertDocumentText(QTextCursor &cursor, QStringView documentText);

    // False as long as no paragraph continues a line, so that the whole text is read in one pass.
    bool m_continuedLines = false;
};
