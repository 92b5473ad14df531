// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "platform/undoabletext.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class QMenu;
class QTextLayout;

// A multi-line box over a text of Windows-1251 bytes, held once as they are (CR LF pairs, lone CR and LF,
// NUL, every byte) and given back byte for byte. A CR LF pair ends a line; a lone CR or LF is shown as its
// control picture (U+240D, U+240A). Lines wrap at the box's width, and the box has a vertical scroll bar
// only.
//
// Only the lines in view are laid out. A line longer than LongestBlock bytes is laid out in blocks of
// about that many bytes, broken after a space shortly before the limit where there is one, so that no
// layout grows with the line; the box shows such a line wrapped at those breaks too. The view's top is a
// block and a row of its layout; the scroll bar's value is the position where that block starts, in units
// of a few bytes in a large text.
//
// Positions are byte positions; none lies between the CR and the LF of a line end. For the screen reader
// and the input method the text is also a string of characters in which a line end is one "\n".
class TextView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr qsizetype LongestBlock = 1000;
    // The caret and the selection's anchor move together, or the anchor stays.
    enum class CaretMove { MoveAnchor, KeepAnchor };
    enum class ReadOnly { No, Yes };

    explicit TextView(QWidget *parent = nullptr);
    ~TextView() override;

    // The exact text, whole or from `from` to `to`, and as it was last set whole.
    QByteArray bytes() const;
    QByteArray bytes(qsizetype from, qsizetype to) const { return m_text.text().bytes(from, to); }
    QByteArrayView bytesAsSet() const { return m_text.text().bytesAsSet(); }
    qsizetype byteCount() const { return m_text.size(); }
    QString text() const;
    QString text(qsizetype from, qsizetype to) const;

    // The program's own changes: they leave the modified flag as it is and clear the undo history.
    // An append or an insertion moves neither the view nor the caret, unless it is after the insertion.
    void setBytes(const QByteArray &bytes);
    // A text's separators of paragraphs and lines become CR LF, the pictures of CR and LF the CR and LF
    // they show, and a character that Windows-1251 lacks the "?" that a save writes for it.
    void setText(QStringView text);
    void insertBytes(qsizetype position, QByteArrayView bytes);
    void insertText(qsizetype position, QStringView text);
    void appendBytes(QByteArrayView bytes) { insertBytes(byteCount(), bytes); }
    void appendText(QStringView text) { insertText(byteCount(), text); }

    bool isReadOnly() const { return m_readOnly; }
    // Read-only for the player, who can still place the caret, select and copy.
    void setReadOnly(bool readOnly);

    // Set by the player's edits only.
    bool isModified() const { return m_text.isModified(); }
    void setModified(bool modified) { m_text.setModified(modified); }
    bool canUndo() const { return !m_readOnly && m_text.canUndo(); }
    bool canRedo() const { return !m_readOnly && m_text.canRedo(); }
    void clearUndoRedo() { m_text.clearHistory(); }

    qsizetype caretPosition() const { return m_caret; }
    qsizetype anchorPosition() const { return m_anchor; }
    qsizetype selectionStart() const { return std::min(m_caret, m_anchor); }
    qsizetype selectionEnd() const { return std::max(m_caret, m_anchor); }
    bool hasSelection() const { return m_caret != m_anchor; }
    QString selectedText() const { return text(selectionStart(), selectionEnd()); }
    // Places the caret, off any line end's middle, and scrolls it into view.
    void setCaretPosition(qsizetype position, CaretMove move = CaretMove::MoveAnchor);
    void selectAll();
    void ensureCaretVisible();
    // Scrolls the view, no farther than it must, so that the row of a position is in it.
    void ensureVisible(qsizetype position);
    // The caret's rectangle, and those of the character at a position, in the viewport's coordinates.
    QRect caretRect() const;
    QRect characterRect(qsizetype position) const;
    // The position nearest to a point of the viewport.
    qsizetype positionAt(QPoint point) const;
    // The start and the end of the row of the layout that shows `position`.
    qsizetype rowStart(qsizetype position) const;
    qsizetype rowEnd(qsizetype position) const;
    // Where the row of the layout that shows `position` starts and ends, its wrapping space included, and
    // where the block of bytes laid out as one that holds it starts and ends.
    std::pair<qsizetype, qsizetype> rowAround(qsizetype position) const;
    std::pair<qsizetype, qsizetype> blockAround(qsizetype position) const;
    // The start of the line that holds `position`, and its end (the line end's CR, or the end).
    qsizetype lineStart(qsizetype position) const { return m_text.text().lineStart(position); }
    qsizetype lineEnd(qsizetype position) const { return m_text.text().lineEnd(lineStart(position)); }
    // The start of the word at or before `position`, and the end of the word at or after it.
    qsizetype wordStart(qsizetype position) const;
    qsizetype wordEnd(qsizetype position) const;

    // The text as characters, as the box shows it: a line end is one "\n", a lone CR or LF its picture.
    qsizetype characterCount() const { return m_text.text().offsetCount(); }
    qsizetype characterOf(qsizetype position) const { return m_text.text().offsetOf(position); }
    qsizetype positionOfCharacter(qsizetype offset) const { return m_text.text().positionOf(offset); }
    QString characters(qsizetype from, qsizetype to) const;

    // An edit as the player's own, by the screen reader or a test: into the undo history, refused when
    // read-only. Line ends of any kind become CR LF.
    bool replace(qsizetype from, qsizetype to, QStringView text);

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

public Q_SLOTS:
    void undo();
    void redo();
    void cut();
    void copy();
    void paste();

Q_SIGNALS:
    // Every change: the bytes from `position` on, `removed` long, are now `inserted` long.
    void contentsChanged(qsizetype position, qsizetype removed, qsizetype inserted);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    // A run of one line's bytes that is laid out as one: the whole line, or a part of a long one.
    struct Block {
        qsizetype start = 0;
        qsizetype end = 0;
        qsizetype lineStart = 0;
        qsizetype lineEnd = 0;
        bool lastOfLine() const { return end == lineEnd; }
    };
    // A row of a block's layout.
    struct Row {
        Block block;
        int row = 0;
        bool operator<(const Row &other) const
        {
            return block.start < other.block.start || (block.start == other.block.start && row < other.row);
        }
    };
    enum class Move { PreviousChar, NextChar, PreviousWord, NextWord, Up, Down, RowStart, RowEnd, Start, End };

    Block blockAt(qsizetype position) const;
    qsizetype blockBreak(qsizetype lineStart, qsizetype lineEnd, qsizetype index) const;
    std::optional<Block> nextBlock(const Block &block) const;
    std::optional<Block> previousBlock(const Block &block) const;
    QTextLayout &layoutOf(const Block &block) const;
    Row rowOf(qsizetype position) const;
    std::optional<Row> nextRow(const Row &row) const;
    std::optional<Row> previousRow(const Row &row) const;
    qreal rowHeight(const Row &row) const;
    qreal rowTop(const Row &row) const;
    int availableHeight() const;
    int wrapWidth() const;
    Row lastTop() const;
    void setTop(Row top);
    void scrollRows(int rows);
    int rowsPerPage() const;
    void updateScrollBar();
    void layoutChanged();

    qsizetype moved(qsizetype position, Move move) const;
    void moveCaret(Move move, CaretMove keep);
    void movePage(int direction, CaretMove keep);
    // After an edit the caret is told of also where it stays, since its offset may have changed.
    enum class CaretTold { IfMoved, Always };
    // One step back or forth in the undo history, with what a screen reader is told of it.
    enum class HistoryStep { Undo, Redo };
    void stepHistory(HistoryStep step);
    void setCaret(qsizetype position, qsizetype anchor, CaretTold told = CaretTold::IfMoved);
    // The selection, where there is one, as the primary selection of the window system.
    void offerSelection();
    // The input method told where the caret is now.
    void tellInputMethod();
    qsizetype offLineEnd(qsizetype position) const;

    void insertTyped(QStringView text, UndoableText::Merge merge);
    void deleteTo(qsizetype position, UndoableText::Merge merge);
    void edit(qsizetype from, qsizetype to, QByteArrayView bytes, UndoableText::Merge merge);
    void applied(const UndoableText::Change &change, const QString &removedCharacters, qsizetype removedOffset);
    void restartBlink();
    // The characters of a change as a screen reader is told them; none while no screen reader listens.
    QString toldText(qsizetype from, qsizetype to) const;
    QMenu *createContextMenu();
    // Drags the selection away, by the mouse: a copy from a read-only box, else a move.
    void dragSelection();

    UndoableText m_text;
    bool m_readOnly = false;
    qsizetype m_caret = 0;
    qsizetype m_anchor = 0;
    // The x of the caret kept through moves up and down, or none.
    std::optional<qreal> m_goalX;
    Row m_top;
    mutable std::optional<Row> m_lastTop;
    mutable std::unordered_map<qsizetype, std::unique_ptr<QTextLayout>> m_layouts;
    mutable std::vector<std::unique_ptr<QTextLayout>> m_retired;
    // How many bytes a unit of the scroll bar stands for.
    std::size_t m_scrollUnit = 1;
    // The text that an input method is composing, and its cursor.
    QString m_preedit;
    int m_preeditCursor = 0;
    // The part of a wheel turn not yet scrolled.
    int m_wheelDelta = 0;
    bool m_caretShown = true;
    bool m_dragging = false;
    QBasicTimer m_blink;
    QBasicTimer m_autoScroll;
    QPoint m_dragPoint;
    // A press in the selection that may become a drag of it, and the text dragged, while it is.
    bool m_textDrag = false;
    QPoint m_dragStart;
    std::optional<std::pair<qsizetype, qsizetype>> m_dragSource;
    // Where a drop would put the text, while a drag is over the box.
    std::optional<qsizetype> m_dropCaret;
};
