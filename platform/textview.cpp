// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/textview.h"

#include "platform/cp1251.h"
#include "platform/textviewaccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleHints>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QWheelEvent>

#include <algorithm>
#include <bit>
#include <utility>

using namespace Qt::StringLiterals;

namespace
{
constexpr char CarriageReturn = '\r';
constexpr char LineFeed = '\n';
constexpr char16_t CarriageReturnPicture = u'\u240D';
constexpr char16_t LineFeedPicture = u'\u240A';
// The space between the frame and the text, as Qt's text documents keep it.
constexpr int Margin = 4;
// How far back from a long line's block limit a break looks for a space to follow.
constexpr qsizetype SpaceLookBack = 64;
// The most layouts kept for the blocks that were last in view or looked at.
constexpr std::size_t KeptLayouts = 300;

// The characters shown for a block's bytes: one for each byte, a lone CR or LF as its picture.
QString shownText(const QByteArray &bytes)
{
    QString text = Cp1251::Decode(bytes);
    for (QChar &c : text) {
        if (c == u'\r')
            c = QChar(CarriageReturnPicture);
        else if (c == u'\n')
            c = QChar(LineFeedPicture);
    }
    return text;
}

// A text that the program sets, as the box's bytes: a paragraph or line separator is a line end, and the
// pictures of CR and LF stand for the CR and LF they show; a character that Windows-1251 does not hold is
// what the save writes for it.
QByteArray setBytesOf(QStringView text)
{
    const auto special = [](QChar c) {
        return c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c == QChar(CarriageReturnPicture)
            || c == QChar(LineFeedPicture);
    };
    // Each of them is a character that Windows-1251 lacks: a text whose bytes hold no "?" has none.
    QByteArray bytes = Cp1251::Encode(text);
    if (!bytes.contains('?') || std::none_of(text.begin(), text.end(), special))
        return bytes;
    QString plain;
    plain.reserve(text.size());
    for (const QChar c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            plain += u"\r\n"_s;
        else if (c == QChar(CarriageReturnPicture))
            plain += u'\r';
        else if (c == QChar(LineFeedPicture))
            plain += u'\n';
        else
            plain += c;
    }
    return Cp1251::Encode(plain);
}

// A text that the player puts in, as the box's bytes: every line end, whatever its kind, is a CR LF, as a
// typed Enter is; a character that Windows-1251 does not hold is what the save writes for it.
QByteArray enteredBytes(QStringView text)
{
    QString lines;
    lines.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator) {
            lines += u"\r\n"_s;
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            lines += c;
        }
    }
    return Cp1251::Encode(lines);
}
} // namespace

TextView::TextView(QWidget *parent) : QAbstractScrollArea(parent)
{
    TextViewAccessible::installFactory();
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAttribute(Qt::WA_KeyCompression, false);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAcceptDrops(true);
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int action) {
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd:
            scrollRows(1);
            break;
        case QAbstractSlider::SliderSingleStepSub:
            scrollRows(-1);
            break;
        case QAbstractSlider::SliderPageStepAdd:
            scrollRows(rowsPerPage());
            break;
        case QAbstractSlider::SliderPageStepSub:
            scrollRows(-rowsPerPage());
            break;
        default:
            return;
        }
        // The slider goes on to take its value: it is the view's top already.
        verticalScrollBar()->setSliderPosition(int(m_top.block.start / qsizetype(m_scrollUnit)));
    });
    m_top.block = blockAt(0);
    updateScrollBar();
}

TextView::~TextView() = default;

QByteArray TextView::bytes() const
{
    return m_text.bytes();
}

QString TextView::text() const
{
    return Cp1251::Decode(bytes());
}

QString TextView::text(qsizetype from, qsizetype to) const
{
    return Cp1251::Decode(bytes(from, to));
}

QString TextView::characters(qsizetype from, qsizetype to) const
{
    const QString exact = text(positionOfCharacter(from), positionOfCharacter(to));
    QString result;
    result.reserve(exact.size());
    for (qsizetype i = 0; i < exact.size(); ++i) {
        const QChar c = exact[i];
        if (c == u'\r' && i + 1 < exact.size() && exact[i + 1] == u'\n') {
            result += u'\n';
            ++i;
        } else if (c == u'\r') {
            result += QChar(CarriageReturnPicture);
        } else if (c == u'\n') {
            result += QChar(LineFeedPicture);
        } else {
            result += c;
        }
    }
    return result;
}

QString TextView::toldText(qsizetype from, qsizetype to) const
{
    if (to <= from || !QAccessible::isActive())
        return QString();
    return characters(characterOf(from), characterOf(to));
}

// -- Blocks and rows

qsizetype TextView::blockBreak(qsizetype lineStart, qsizetype lineEnd, qsizetype index) const
{
    const qsizetype nominal = lineStart + index * LongestBlock;
    if (index == 0)
        return lineStart;
    if (nominal >= lineEnd)
        return lineEnd;
    const QByteArray before = m_text.text().bytes(nominal - SpaceLookBack, nominal);
    const qsizetype space = before.lastIndexOf(' ');
    return space >= 0 ? nominal - SpaceLookBack + space + 1 : nominal;
}

TextView::Block TextView::blockAt(qsizetype position) const
{
    const PieceText &text = m_text.text();
    position = std::clamp<qsizetype>(position, 0, text.size());
    Block block;
    block.lineStart = text.lineStart(position);
    block.lineEnd = text.lineEnd(block.lineStart);
    const qsizetype length = block.lineEnd - block.lineStart;
    if (length <= LongestBlock) {
        block.start = block.lineStart;
        block.end = block.lineEnd;
        return block;
    }
    const qsizetype count = (length + LongestBlock - 1) / LongestBlock;
    qsizetype index = std::min((position - block.lineStart) / LongestBlock, count - 1);
    const auto bounds = [&](qsizetype i) {
        block.start = blockBreak(block.lineStart, block.lineEnd, i);
        block.end = i + 1 < count ? blockBreak(block.lineStart, block.lineEnd, i + 1) : block.lineEnd;
    };
    bounds(index);
    if (position < block.start)
        bounds(--index);
    else if (position >= block.end && block.end != block.lineEnd)
        bounds(++index);
    return block;
}

std::optional<TextView::Block> TextView::nextBlock(const Block &block) const
{
    if (!block.lastOfLine())
        return blockAt(block.end);
    if (block.lineEnd >= m_text.size())
        return std::nullopt;
    return blockAt(block.lineEnd + 2);
}

std::optional<TextView::Block> TextView::previousBlock(const Block &block) const
{
    if (block.start > block.lineStart)
        return blockAt(block.start - 1);
    if (block.lineStart == 0)
        return std::nullopt;
    return blockAt(block.lineStart - 2);
}

int TextView::wrapWidth() const
{
    return std::max(1, viewport()->width() - 2 * Margin);
}

int TextView::availableHeight() const
{
    return std::max(1, viewport()->height() - 2 * Margin);
}

QTextLayout &TextView::layoutOf(const Block &block) const
{
    auto found = m_layouts.find(block.start);
    if (found != m_layouts.end())
        return *found->second;
    if (m_layouts.size() >= KeptLayouts) {
        // A caller may still hold a layout or a line of one: they go once the event loop has them back.
        if (m_retired.empty())
            QMetaObject::invokeMethod(
                const_cast<TextView *>(this), [this] { m_retired.clear(); }, Qt::QueuedConnection);
        for (auto &[start, kept] : m_layouts)
            m_retired.push_back(std::move(kept));
        m_layouts.clear();
    }
    auto layout = std::make_unique<QTextLayout>(shownText(m_text.text().bytes(block.start, block.end)), font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    if (!m_preedit.isEmpty() && blockAt(m_caret).start == block.start) {
        const int at = int(m_caret - block.start);
        layout->setPreeditArea(at, m_preedit);
        QTextLayout::FormatRange underline;
        underline.start = at;
        underline.length = int(m_preedit.size());
        underline.format.setFontUnderline(true);
        layout->setFormats({underline});
    }
    layout->setCacheEnabled(true);
    layout->beginLayout();
    qreal y = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(wrapWidth());
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout->endLayout();
    return *m_layouts.emplace(block.start, std::move(layout)).first->second;
}

TextView::Row TextView::rowOf(qsizetype position) const
{
    Row row {blockAt(position), 0};
    const QTextLayout &layout = layoutOf(row.block);
    const int inside = int(position - row.block.start);
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        row.row = i;
        if (inside < line.textStart() + line.textLength())
            break;
    }
    return row;
}

std::optional<TextView::Row> TextView::nextRow(const Row &row) const
{
    if (row.row + 1 < layoutOf(row.block).lineCount())
        return Row {row.block, row.row + 1};
    const std::optional<Block> block = nextBlock(row.block);
    if (!block)
        return std::nullopt;
    return Row {*block, 0};
}

std::optional<TextView::Row> TextView::previousRow(const Row &row) const
{
    if (row.row > 0)
        return Row {row.block, row.row - 1};
    const std::optional<Block> block = previousBlock(row.block);
    if (!block)
        return std::nullopt;
    return Row {*block, std::max(0, layoutOf(*block).lineCount() - 1)};
}

qreal TextView::rowHeight(const Row &row) const
{
    const QTextLayout &layout = layoutOf(row.block);
    return row.row < layout.lineCount() ? layout.lineAt(row.row).height() : 0;
}

qreal TextView::rowTop(const Row &row) const
{
    const QTextLayout &layout = layoutOf(row.block);
    return row.row < layout.lineCount() ? layout.lineAt(row.row).y() : 0;
}

TextView::Row TextView::lastTop() const
{
    if (m_lastTop)
        return *m_lastTop;
    Row row = rowOf(m_text.size());
    row.row = std::max(0, layoutOf(row.block).lineCount() - 1);
    qreal height = rowHeight(row);
    for (std::optional<Row> before = previousRow(row); before; before = previousRow(row)) {
        height += rowHeight(*before);
        if (height > availableHeight())
            break;
        row = *before;
    }
    m_lastTop = row;
    return row;
}

int TextView::rowsPerPage() const
{
    return std::max(1, int(availableHeight() / std::max(1, fontMetrics().lineSpacing())) - 1);
}

void TextView::setTop(Row top)
{
    const Row last = lastTop();
    if (last < top)
        top = last;
    m_top = top;
    updateScrollBar();
    viewport()->update();
}

void TextView::scrollRows(int rows)
{
    Row top = m_top;
    const Row last = lastTop();
    for (; rows > 0 && top < last; --rows) {
        const std::optional<Row> next = nextRow(top);
        if (!next)
            break;
        top = *next;
    }
    for (; rows < 0; ++rows) {
        const std::optional<Row> before = previousRow(top);
        if (!before)
            break;
        top = *before;
    }
    setTop(top);
}

void TextView::updateScrollBar()
{
    // The slider counts the text in units of a power of two bytes, a few thousand of them, so that an
    // append that moves the slider by less than a pixel leaves it as it is, not painted again.
    m_scrollUnit = std::bit_floor(std::max<std::size_t>(1, std::size_t(byteCount()) >> 12));
    QScrollBar *bar = verticalScrollBar();
    const QSignalBlocker blocker(bar);
    const auto units = [this](qsizetype bytes) {
        return int(std::clamp<qsizetype>(bytes / qsizetype(m_scrollUnit), 0, std::numeric_limits<int>::max()));
    };
    bar->setRange(0, units(lastTop().block.start));
    // A page's worth of bytes, about, so that the slider shows how much of the text is in view.
    const qsizetype perRow = std::max<qsizetype>(
        1, (m_top.block.end - m_top.block.start + 1) / std::max(1, layoutOf(m_top.block).lineCount()));
    bar->setPageStep(std::max(1, units(perRow * rowsPerPage())));
    bar->setSingleStep(std::max(1, units(perRow)));
    bar->setValue(units(m_top.block.start));
}

void TextView::scrollContentsBy(int, int)
{
    // The slider was dragged, or its value set from outside: the view's top is the block at that position.
    const QScrollBar *bar = verticalScrollBar();
    const int value = bar->value();
    const qsizetype unit = qsizetype(m_scrollUnit);
    if (value == bar->maximum() && value != bar->minimum()) {
        // The slider at the end shows the end, also of a block of many rows.
        m_top = lastTop();
    } else if (value != m_top.block.start / unit) {
        m_top = Row {blockAt(value * unit), 0};
        const Row last = lastTop();
        if (last < m_top)
            m_top = last;
    }
    viewport()->update();
}

void TextView::layoutChanged()
{
    m_layouts.clear();
    m_lastTop.reset();
    m_top = rowOf(m_top.block.start);
    setTop(m_top);
}

// -- Content

void TextView::setBytes(const QByteArray &bytes)
{
    const QString removed = toldText(0, byteCount());
    const UndoableText::Change change = m_text.setBytes(bytes);
    m_caret = m_anchor = 0;
    m_top = Row {};
    applied(change, removed, 0);
}

void TextView::setText(QStringView text)
{
    setBytes(setBytesOf(text));
}

void TextView::insertBytes(qsizetype position, QByteArrayView bytes)
{
    position = offLineEnd(std::clamp<qsizetype>(position, 0, byteCount()));
    const UndoableText::Change change = m_text.insertBytes(position, bytes);
    const auto shifted = [&](qsizetype at) {
        return at > position ? at + change.inserted : at;
    };
    m_caret = shifted(m_caret);
    m_anchor = shifted(m_anchor);
    applied(change, QString(), characterOf(position));
}

void TextView::insertText(qsizetype position, QStringView text)
{
    insertBytes(position, setBytesOf(text));
}

void TextView::applied(const UndoableText::Change &change, const QString &removedCharacters, qsizetype removedOffset)
{
    // The top of the view stays at the bytes it showed; a change before it moves it along.
    qsizetype top = m_top.block.start;
    if (top > change.position)
        top = std::max(change.position, top + change.inserted - change.removed);
    // The layouts of blocks that end before the change stay as they are, but for a block of a long line that
    // ends so shortly before it that the change may move the space it breaks after. Bytes put in that start
    // with a line end, as a record does, change nothing before them.
    const PieceText &text = m_text.text();
    const bool newLine = change.removed == 0 && change.inserted >= 2 && text.at(change.position) == CarriageReturn
        && text.at(change.position + 1) == LineFeed;
    for (auto it = m_layouts.begin(); it != m_layouts.end();) {
        const qsizetype end = it->first + it->second->text().size();
        if (newLine ? end > change.position : end + SpaceLookBack >= change.position)
            it = m_layouts.erase(it);
        else
            ++it;
    }
    m_lastTop.reset();
    m_top = Row {blockAt(top), m_top.block.start == top && top < change.position ? m_top.row : 0};
    m_caret = offLineEnd(std::min(m_caret, byteCount()));
    m_anchor = offLineEnd(std::min(m_anchor, byteCount()));
    setTop(m_top);
    // A screen reader hears what changed; the events are made only while one listens.
    if (QAccessible::isActive()) {
        if (!removedCharacters.isEmpty()) {
            QAccessibleTextRemoveEvent removed(this, int(removedOffset), removedCharacters);
            QAccessible::updateAccessibility(&removed);
        }
        if (change.inserted > 0) {
            const qsizetype from = characterOf(change.position);
            QAccessibleTextInsertEvent inserted(
                this, int(from), characters(from, characterOf(change.position + change.inserted)));
            QAccessible::updateAccessibility(&inserted);
        }
    }
    Q_EMIT contentsChanged(change.position, change.removed, change.inserted);
}

void TextView::setReadOnly(bool readOnly)
{
    if (readOnly == m_readOnly)
        return;
    m_readOnly = readOnly;
    setAttribute(Qt::WA_InputMethodEnabled, !readOnly);
    QAccessible::State changed;
    changed.readOnly = true;
    changed.editable = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

// -- The caret and the selection

qsizetype TextView::offLineEnd(qsizetype position) const
{
    return m_text.text().insideLineEnd(position) ? position - 1 : position;
}

void TextView::setCaret(qsizetype position, qsizetype anchor, CaretTold told)
{
    position = offLineEnd(std::clamp<qsizetype>(position, 0, byteCount()));
    anchor = offLineEnd(std::clamp<qsizetype>(anchor, 0, byteCount()));
    if (position == m_caret && anchor == m_anchor && told == CaretTold::IfMoved)
        return;
    const bool selectionChanged = anchor != m_anchor || hasSelection() || position != anchor;
    m_caret = position;
    m_anchor = anchor;
    restartBlink();
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleTextCursorEvent moved(this, int(characterOf(m_caret)));
        QAccessible::updateAccessibility(&moved);
        if (selectionChanged) {
            QAccessibleTextSelectionEvent selected(
                this, int(characterOf(selectionStart())), int(characterOf(selectionEnd())));
            QAccessible::updateAccessibility(&selected);
        }
    }
    // While the mouse selects, the selection is offered to other programs once, at the release: not the
    // whole selected text decoded at every move.
    if (!m_dragging)
        offerSelection();
    tellInputMethod();
}

void TextView::tellInputMethod()
{
    // The caret and the text around it; not the selection, which an input method does not need at every
    // move and which may be megabytes.
    if (hasFocus())
        QGuiApplication::inputMethod()->update(
            Qt::ImCursorRectangle | Qt::ImCursorPosition | Qt::ImAnchorPosition | Qt::ImSurroundingText);
}

void TextView::offerSelection()
{
    if (hasSelection() && QGuiApplication::clipboard()->supportsSelection())
        QGuiApplication::clipboard()->setText(selectedText(), QClipboard::Selection);
}

void TextView::setCaretPosition(qsizetype position, CaretMove move)
{
    m_goalX.reset();
    setCaret(position, move == CaretMove::KeepAnchor ? m_anchor : position);
    ensureCaretVisible();
}

void TextView::selectAll()
{
    setCaret(byteCount(), 0);
}

void TextView::ensureCaretVisible()
{
    ensureVisible(m_caret);
}

void TextView::ensureVisible(qsizetype position)
{
    const Row caret = rowOf(position);
    if (caret < m_top) {
        setTop(caret);
        return;
    }
    // Down from the top, no farther than a page: the caret's row in full view, or not.
    qreal height = 0;
    Row row = m_top;
    for (;;) {
        height += rowHeight(row);
        if (height > availableHeight())
            break;
        if (!(row < caret))
            return;
        const std::optional<Row> next = nextRow(row);
        if (!next)
            return;
        row = *next;
    }
    // The caret's row at the bottom.
    Row top = caret;
    height = rowHeight(caret);
    for (std::optional<Row> before = previousRow(top); before; before = previousRow(top)) {
        height += rowHeight(*before);
        if (height > availableHeight())
            break;
        top = *before;
    }
    setTop(top);
}

std::pair<qsizetype, qsizetype> TextView::rowAround(qsizetype position) const
{
    const Row row = rowOf(position);
    const QTextLine line = layoutOf(row.block).lineAt(row.row);
    const qsizetype start = row.block.start + line.textStart();
    return {start, std::min(row.block.end, start + line.textLength())};
}

std::pair<qsizetype, qsizetype> TextView::blockAround(qsizetype position) const
{
    const Block block = blockAt(position);
    return {block.start, block.end};
}

qsizetype TextView::rowStart(qsizetype position) const
{
    const Row row = rowOf(position);
    return row.block.start + layoutOf(row.block).lineAt(row.row).textStart();
}

qsizetype TextView::rowEnd(qsizetype position) const
{
    const Row row = rowOf(position);
    const QTextLine line = layoutOf(row.block).lineAt(row.row);
    const qsizetype end = row.block.start + line.textStart() + line.textLength();
    // A wrapped row's end is where the next row starts, where the caret would show on that row.
    const bool last = row.block.lastOfLine() && row.row + 1 >= layoutOf(row.block).lineCount();
    return last || end == row.block.start + line.textStart() ? end : end - 1;
}

qsizetype TextView::wordStart(qsizetype position) const
{
    const Block block = blockAt(position);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, layoutOf(block).text());
    finder.setPosition(int(position - block.start));
    if (!finder.isAtBoundary() || !(finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem))
        finder.toPreviousBoundary();
    return block.start + std::max<qsizetype>(finder.position(), 0);
}

qsizetype TextView::wordEnd(qsizetype position) const
{
    const Block block = blockAt(position);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, layoutOf(block).text());
    finder.setPosition(int(position - block.start));
    if (!finder.isAtBoundary() || !(finder.boundaryReasons() & QTextBoundaryFinder::EndOfItem))
        finder.toNextBoundary();
    const qsizetype end = finder.position();
    return end < 0 ? block.end : block.start + end;
}

qsizetype TextView::moved(qsizetype position, Move move) const
{
    const PieceText &text = m_text.text();
    switch (move) {
    case Move::PreviousChar:
        if (position >= 2 && text.at(position - 1) == LineFeed && text.at(position - 2) == CarriageReturn)
            return position - 2;
        return std::max<qsizetype>(position - 1, 0);
    case Move::NextChar:
        if (position + 1 < byteCount() && text.at(position) == CarriageReturn && text.at(position + 1) == LineFeed)
            return position + 2;
        return std::min(position + 1, byteCount());
    case Move::PreviousWord: {
        const Block block = blockAt(position);
        if (position == block.start)
            return moved(position, Move::PreviousChar);
        return block.start
            + layoutOf(block).previousCursorPosition(int(position - block.start), QTextLayout::SkipWords);
    }
    case Move::NextWord: {
        const Block block = blockAt(position);
        if (position == block.end)
            return moved(position, Move::NextChar);
        return block.start + layoutOf(block).nextCursorPosition(int(position - block.start), QTextLayout::SkipWords);
    }
    case Move::RowStart:
        return rowStart(position);
    case Move::RowEnd:
        return rowEnd(position);
    case Move::Start:
        return 0;
    case Move::End:
        return byteCount();
    case Move::Up:
    case Move::Down:
        break;
    }
    const Row row = rowOf(position);
    const std::optional<Row> to = move == Move::Up ? previousRow(row) : nextRow(row);
    if (!to)
        return move == Move::Up ? 0 : byteCount();
    const qreal x = m_goalX.value_or(layoutOf(row.block).lineAt(row.row).cursorToX(int(position - row.block.start)));
    const QTextLine line = layoutOf(to->block).lineAt(to->row);
    qsizetype at = to->block.start + line.xToCursor(x);
    // Not past a wrapped row's end, where the caret would show on the next row.
    const qsizetype end = to->block.start + line.textStart() + line.textLength();
    const bool last = to->block.lastOfLine() && to->row + 1 >= layoutOf(to->block).lineCount();
    if (!last && at >= end && end > to->block.start + line.textStart())
        at = end - 1;
    return at;
}

void TextView::moveCaret(Move move, CaretMove keep)
{
    qsizetype to;
    if (keep == CaretMove::MoveAnchor && hasSelection() && (move == Move::PreviousChar || move == Move::NextChar))
        to = move == Move::PreviousChar ? selectionStart() : selectionEnd();
    else
        to = moved(m_caret, move);
    if (move == Move::Up || move == Move::Down) {
        if (!m_goalX) {
            const Row row = rowOf(m_caret);
            m_goalX = layoutOf(row.block).lineAt(row.row).cursorToX(int(m_caret - row.block.start));
        }
    } else {
        m_goalX.reset();
    }
    setCaret(to, keep == CaretMove::KeepAnchor ? m_anchor : to);
    ensureCaretVisible();
}

void TextView::movePage(int direction, CaretMove keep)
{
    const Row caret = rowOf(m_caret);
    if (!m_goalX)
        m_goalX = layoutOf(caret.block).lineAt(caret.row).cursorToX(int(m_caret - caret.block.start));
    qsizetype to = m_caret;
    for (int i = rowsPerPage(); i > 0; --i) {
        const qsizetype next = moved(to, direction > 0 ? Move::Down : Move::Up);
        if (next == to)
            break;
        to = next;
    }
    scrollRows(direction * rowsPerPage());
    setCaret(to, keep == CaretMove::KeepAnchor ? m_anchor : to);
    ensureCaretVisible();
}

QRect TextView::caretRect() const
{
    const QRect character = characterRect(m_caret);
    const int width = std::max(1, style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this));
    return QRect(character.x(), character.y(), width, character.height());
}

QRect TextView::characterRect(qsizetype position) const
{
    const Row row = rowOf(position);
    const QTextLine line = layoutOf(row.block).lineAt(row.row);
    const int inside = int(position - row.block.start);
    const qreal x = line.cursorToX(inside);
    const qreal next = inside < line.textStart() + line.textLength() ? line.cursorToX(inside + 1) : x;
    const qreal height = line.height();
    // The row's distance from the top of the view, which may be far above or below it.
    qreal y = Margin;
    if (row < m_top) {
        for (Row at = row; at < m_top;) {
            const std::optional<Row> following = nextRow(at);
            if (!following)
                break;
            y -= rowHeight(at);
            at = *following;
            if (y < -viewport()->height())
                break;
        }
    } else {
        for (Row at = m_top; at < row;) {
            y += rowHeight(at);
            const std::optional<Row> following = nextRow(at);
            if (!following || y > 2 * viewport()->height())
                break;
            at = *following;
        }
    }
    return QRectF(Margin + x, y, std::max<qreal>(next - x, 1), height).toAlignedRect();
}

qsizetype TextView::positionAt(QPoint point) const
{
    Row row = m_top;
    qreal y = Margin;
    if (point.y() < y) {
        // Above the view: the row the point would be on, a row up for each row's height.
        for (qreal above = y; point.y() < above;) {
            const std::optional<Row> before = previousRow(row);
            if (!before)
                break;
            row = *before;
            above -= rowHeight(row);
        }
    } else {
        for (;;) {
            const qreal height = rowHeight(row);
            if (point.y() < y + height)
                break;
            const std::optional<Row> next = nextRow(row);
            if (!next)
                break;
            y += height;
            row = *next;
        }
    }
    const QTextLine line = layoutOf(row.block).lineAt(row.row);
    qsizetype at = row.block.start + line.xToCursor(point.x() - Margin);
    const qsizetype end = row.block.start + line.textStart() + line.textLength();
    const bool last = row.block.lastOfLine() && row.row + 1 >= layoutOf(row.block).lineCount();
    if (!last && at >= end && end > row.block.start + line.textStart())
        at = end - 1;
    return offLineEnd(at);
}

// -- Editing

void TextView::edit(qsizetype from, qsizetype to, QByteArrayView bytes, UndoableText::Merge merge)
{
    from = offLineEnd(std::clamp<qsizetype>(from, 0, byteCount()));
    to = offLineEnd(std::clamp<qsizetype>(to, from, byteCount()));
    const qsizetype removedOffset = characterOf(from);
    const QString removed = toldText(from, to);
    const UndoableText::Change change = m_text.edit(from, to - from, bytes, m_caret, merge);
    const qsizetype caret = from + bytes.size();
    m_caret = m_anchor = std::min(m_caret, byteCount());
    applied(change, removed, removedOffset);
    m_goalX.reset();
    setCaret(caret, caret, CaretTold::Always);
    ensureCaretVisible();
}

bool TextView::replace(qsizetype from, qsizetype to, QStringView text)
{
    if (m_readOnly)
        return false;
    edit(from, to, enteredBytes(text), UndoableText::Merge::Never);
    return true;
}

void TextView::insertTyped(QStringView text, UndoableText::Merge merge)
{
    if (m_readOnly)
        return;
    edit(selectionStart(), selectionEnd(), enteredBytes(text), hasSelection() ? UndoableText::Merge::Never : merge);
}

void TextView::deleteTo(qsizetype position, UndoableText::Merge merge)
{
    if (m_readOnly)
        return;
    if (hasSelection()) {
        edit(selectionStart(), selectionEnd(), {}, UndoableText::Merge::Never);
        return;
    }
    if (position != m_caret)
        edit(std::min(position, m_caret), std::max(position, m_caret), {}, merge);
}

void TextView::undo()
{
    stepHistory(HistoryStep::Undo);
}

void TextView::redo()
{
    stepHistory(HistoryStep::Redo);
}

void TextView::stepHistory(HistoryStep step)
{
    const bool undo = step == HistoryStep::Undo;
    if (m_readOnly || !(undo ? m_text.canUndo() : m_text.canRedo()))
        return;
    // What the step takes out is read before it is gone, for the screen reader.
    const UndoableText::Change next = undo ? m_text.nextUndo() : m_text.nextRedo();
    const qsizetype from = characterOf(next.position);
    const QString removed = toldText(next.position, next.position + next.removed);
    qsizetype caret = 0;
    const UndoableText::Change change = undo ? m_text.undo(&caret) : m_text.redo(&caret);
    applied(change, removed, from);
    setCaret(caret, caret, CaretTold::Always);
    ensureCaretVisible();
}

void TextView::copy()
{
    if (!hasSelection())
        return;
    QGuiApplication::clipboard()->setText(selectedText());
}

void TextView::cut()
{
    if (m_readOnly || !hasSelection())
        return;
    copy();
    deleteTo(m_caret, UndoableText::Merge::Never);
}

void TextView::paste()
{
    if (m_readOnly)
        return;
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (data && data->hasText())
        insertTyped(data->text(), UndoableText::Merge::Never);
}

QMenu *TextView::createContextMenu()
{
    // Qt's own texts, so that its Russian translation gives the menu its words.
    const auto tr = [](const char *text) {
        return QCoreApplication::translate("QWidgetTextControl", text);
    };
    auto *menu = new QMenu(this);
    const auto add = [&](const char *text, QKeySequence::StandardKey key, bool enabled, auto slot) {
        QString caption = tr(text);
        const QKeySequence shortcut(key);
        if (!shortcut.isEmpty())
            caption += u'\t' + shortcut.toString(QKeySequence::NativeText);
        QAction *action = menu->addAction(caption, this, slot);
        action->setEnabled(enabled);
        return action;
    };
    if (!m_readOnly) {
        add("&Undo", QKeySequence::Undo, canUndo(), &TextView::undo);
        add("&Redo", QKeySequence::Redo, canRedo(), &TextView::redo);
        menu->addSeparator();
        add("Cu&t", QKeySequence::Cut, hasSelection(), &TextView::cut);
    }
    add("&Copy", QKeySequence::Copy, hasSelection(), &TextView::copy);
    if (!m_readOnly) {
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        add("&Paste", QKeySequence::Paste, data && data->hasText(), &TextView::paste);
        add("Delete", QKeySequence::UnknownKey, hasSelection(),
            [this] { deleteTo(m_caret, UndoableText::Merge::Never); });
    }
    menu->addSeparator();
    add("Select All", QKeySequence::SelectAll, byteCount() > 0, &TextView::selectAll);
    return menu;
}

// -- Events

bool TextView::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // The box's own keys are not taken by a shortcut of the window.
        auto *key = static_cast<QKeyEvent *>(event);
        const QKeySequence::StandardKey own[] {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste,
            QKeySequence::Undo, QKeySequence::Redo, QKeySequence::SelectAll, QKeySequence::Delete};
        for (const QKeySequence::StandardKey k : own) {
            if (key->matches(k)) {
                event->accept();
                return true;
            }
        }
    }
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        layoutChanged();
    return QAbstractScrollArea::event(event);
}

void TextView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::PaletteChange
        || event->type() == QEvent::EnabledChange)
        viewport()->update();
    QAbstractScrollArea::changeEvent(event);
}

void TextView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    layoutChanged();
}

void TextView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.setClipRect(
        event->rect().intersected(QRect(0, Margin, viewport()->width(), viewport()->height() - Margin)));
    const QPalette::ColorGroup group = !isEnabled() ? QPalette::Disabled
        : isActiveWindow()                          ? QPalette::Active
                                                    : QPalette::Inactive;
    const QPalette colors = palette();
    painter.setPen(colors.color(group, QPalette::Text));
    QTextLayout::FormatRange selected;
    selected.format.setBackground(colors.brush(group, QPalette::Highlight));
    selected.format.setForeground(colors.brush(group, QPalette::HighlightedText));

    const bool caretShown = hasFocus() && m_caretShown;
    const int caretWidth = std::max(1, style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this));
    std::optional<Block> block = m_top.block;
    qreal y = Margin - rowTop(m_top);
    while (block && y < viewport()->height()) {
        QTextLayout &layout = layoutOf(*block);
        const QPointF at(Margin, y);
        QList<QTextLayout::FormatRange> selections;
        const qsizetype from = std::max(selectionStart(), block->start);
        const qsizetype to = std::min(selectionEnd(), block->end);
        if (to > from) {
            selected.start = int(from - block->start);
            selected.length = int(to - from);
            selections.append(selected);
        }
        layout.draw(&painter, at, selections);
        if (m_dropCaret && *m_dropCaret >= block->start && *m_dropCaret <= block->end
            && blockAt(*m_dropCaret).start == block->start)
            layout.drawCursor(&painter, at, int(*m_dropCaret - block->start), caretWidth);
        if (caretShown && m_caret >= block->start && m_caret <= block->end && blockAt(m_caret).start == block->start)
            layout.drawCursor(
                &painter, at, int(m_caret - block->start) + (m_preedit.isEmpty() ? 0 : m_preeditCursor), caretWidth);
        y += layout.boundingRect().height();
        block = nextBlock(*block);
    }
}

void TextView::keyPressEvent(QKeyEvent *event)
{
    struct KeyMove {
        QKeySequence::StandardKey key;
        Move move;
        CaretMove keep;
    };
    static constexpr KeyMove Moves[] {
        {QKeySequence::MoveToNextChar, Move::NextChar, CaretMove::MoveAnchor},
        {QKeySequence::MoveToPreviousChar, Move::PreviousChar, CaretMove::MoveAnchor},
        {QKeySequence::MoveToNextWord, Move::NextWord, CaretMove::MoveAnchor},
        {QKeySequence::MoveToPreviousWord, Move::PreviousWord, CaretMove::MoveAnchor},
        {QKeySequence::MoveToNextLine, Move::Down, CaretMove::MoveAnchor},
        {QKeySequence::MoveToPreviousLine, Move::Up, CaretMove::MoveAnchor},
        {QKeySequence::MoveToStartOfLine, Move::RowStart, CaretMove::MoveAnchor},
        {QKeySequence::MoveToEndOfLine, Move::RowEnd, CaretMove::MoveAnchor},
        {QKeySequence::MoveToStartOfDocument, Move::Start, CaretMove::MoveAnchor},
        {QKeySequence::MoveToEndOfDocument, Move::End, CaretMove::MoveAnchor},
        {QKeySequence::SelectNextChar, Move::NextChar, CaretMove::KeepAnchor},
        {QKeySequence::SelectPreviousChar, Move::PreviousChar, CaretMove::KeepAnchor},
        {QKeySequence::SelectNextWord, Move::NextWord, CaretMove::KeepAnchor},
        {QKeySequence::SelectPreviousWord, Move::PreviousWord, CaretMove::KeepAnchor},
        {QKeySequence::SelectNextLine, Move::Down, CaretMove::KeepAnchor},
        {QKeySequence::SelectPreviousLine, Move::Up, CaretMove::KeepAnchor},
        {QKeySequence::SelectStartOfLine, Move::RowStart, CaretMove::KeepAnchor},
        {QKeySequence::SelectEndOfLine, Move::RowEnd, CaretMove::KeepAnchor},
        {QKeySequence::SelectStartOfDocument, Move::Start, CaretMove::KeepAnchor},
        {QKeySequence::SelectEndOfDocument, Move::End, CaretMove::KeepAnchor},
    };
    for (const KeyMove &move : Moves) {
        if (event->matches(move.key)) {
            moveCaret(move.move, move.keep);
            return;
        }
    }
    struct KeyPage {
        QKeySequence::StandardKey key;
        int direction;
        CaretMove keep;
    };
    static constexpr KeyPage Pages[] {
        {QKeySequence::MoveToNextPage, 1, CaretMove::MoveAnchor},
        {QKeySequence::MoveToPreviousPage, -1, CaretMove::MoveAnchor},
        {QKeySequence::SelectNextPage, 1, CaretMove::KeepAnchor},
        {QKeySequence::SelectPreviousPage, -1, CaretMove::KeepAnchor},
    };
    for (const KeyPage &page : Pages) {
        if (event->matches(page.key)) {
            movePage(page.direction, page.keep);
            return;
        }
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    // Tab moves on, as in any other control; a tab character still comes in by paste.
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        focusNextPrevChild(event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
        return;
    }
    if (m_readOnly) {
        event->ignore();
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        cut();
    } else if (event->matches(QKeySequence::Paste)) {
        paste();
    } else if (event->matches(QKeySequence::Undo)) {
        undo();
    } else if (event->matches(QKeySequence::Redo)) {
        redo();
    } else if (event->matches(QKeySequence::Delete)) {
        deleteTo(moved(m_caret, Move::NextChar), UndoableText::Merge::Deleting);
    } else if (event->matches(QKeySequence::DeleteEndOfWord)) {
        deleteTo(moved(m_caret, Move::NextWord), UndoableText::Merge::Never);
    } else if (event->matches(QKeySequence::DeleteStartOfWord)) {
        deleteTo(moved(m_caret, Move::PreviousWord), UndoableText::Merge::Never);
    } else if (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier)) {
        deleteTo(moved(m_caret, Move::PreviousChar), UndoableText::Merge::Deleting);
    } else if (event->matches(QKeySequence::InsertParagraphSeparator)
        || event->matches(QKeySequence::InsertLineSeparator)) {
        insertTyped(u"\r\n", UndoableText::Merge::Never);
    } else {
        const QString typed = event->text();
        const bool printable = !typed.isEmpty()
            && std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.isPrint(); })
            && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (!printable) {
            event->ignore();
            return;
        }
        insertTyped(typed, UndoableText::Merge::Typing);
    }
}

void TextView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const qsizetype at = positionAt(event->position().toPoint());
        m_goalX.reset();
        const bool extend = event->modifiers() & Qt::ShiftModifier;
        // A press in the selection may start to drag it away; the caret goes there on the release if not.
        if (!extend && hasSelection() && at >= selectionStart() && at < selectionEnd()) {
            m_dragStart = event->position().toPoint();
            m_textDrag = true;
            event->accept();
            return;
        }
        m_dragging = true;
        setCaret(at, extend ? m_anchor : at);
        event->accept();
        return;
    }
    if (event->button() == Qt::MiddleButton && !m_readOnly && QGuiApplication::clipboard()->supportsSelection()) {
        const qsizetype at = positionAt(event->position().toPoint());
        setCaret(at, at);
        insertTyped(QGuiApplication::clipboard()->text(QClipboard::Selection), UndoableText::Merge::Never);
        event->accept();
        return;
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void TextView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_textDrag && (event->buttons() & Qt::LeftButton)) {
        if ((event->position().toPoint() - m_dragStart).manhattanLength() >= QApplication::startDragDistance()) {
            m_textDrag = false;
            dragSelection();
        }
        return;
    }
    if (!m_dragging || !(event->buttons() & Qt::LeftButton))
        return;
    m_dragPoint = event->position().toPoint();
    setCaret(positionAt(m_dragPoint), m_anchor);
    const bool outside = m_dragPoint.y() < 0 || m_dragPoint.y() >= viewport()->height();
    if (outside && !m_autoScroll.isActive())
        m_autoScroll.start(50, this);
    else if (!outside)
        m_autoScroll.stop();
}

void TextView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        if (m_textDrag) {
            // A click in the selection, not a drag: the caret goes there.
            m_textDrag = false;
            const qsizetype at = positionAt(event->position().toPoint());
            setCaret(at, at);
        }
        if (std::exchange(m_dragging, false))
            offerSelection();
        m_autoScroll.stop();
        ensureCaretVisible();
    }
}

void TextView::dragSelection()
{
    const qsizetype from = selectionStart();
    const qsizetype to = selectionEnd();
    auto *data = new QMimeData;
    data->setText(selectedText());
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    m_dragSource = {from, to};
    const Qt::DropAction done = drag->exec(
        m_readOnly ? Qt::CopyAction : Qt::CopyAction | Qt::MoveAction, m_readOnly ? Qt::CopyAction : Qt::MoveAction);
    // Moved to another program, or to another box: the text leaves this one. A move within this box was
    // the drop's own edit.
    if (done == Qt::MoveAction && m_dragSource && !m_readOnly)
        edit(m_dragSource->first, m_dragSource->second, {}, UndoableText::Merge::Never);
    m_dragSource.reset();
}

void TextView::dragEnterEvent(QDragEnterEvent *event)
{
    if (m_readOnly || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void TextView::dragMoveEvent(QDragMoveEvent *event)
{
    if (m_readOnly || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    const qsizetype at = positionAt(event->position().toPoint());
    // Not into the text that is dragged.
    if (m_dragSource && at > m_dragSource->first && at < m_dragSource->second) {
        event->ignore();
        return;
    }
    m_dropCaret = at;
    viewport()->update();
    event->acceptProposedAction();
}

void TextView::dragLeaveEvent(QDragLeaveEvent *event)
{
    m_dropCaret.reset();
    viewport()->update();
    event->accept();
}

void TextView::dropEvent(QDropEvent *event)
{
    m_dropCaret.reset();
    viewport()->update();
    if (m_readOnly || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    const qsizetype at = positionAt(event->position().toPoint());
    const QByteArray dropped = enteredBytes(event->mimeData()->text());
    if (m_dragSource && event->source() == this && event->dropAction() == Qt::MoveAction) {
        // Moved within this box: one edit over the span from the text to where it goes, one step to undo.
        const auto [from, to] = *m_dragSource;
        m_dragSource.reset();
        if (at >= from && at <= to) {
            event->ignore();
            return;
        }
        const QByteArray moved = bytes(from, to);
        if (at > to)
            edit(from, at, QByteArray(bytes(to, at) + moved), UndoableText::Merge::Never);
        else
            edit(at, to, QByteArray(moved + bytes(at, from)), UndoableText::Merge::Never);
        const qsizetype start = at > to ? at - (to - from) : at;
        setCaret(start + (to - from), start);
        event->acceptProposedAction();
        return;
    }
    setCaret(at, at);
    edit(at, at, dropped, UndoableText::Merge::Never);
    setCaret(at + dropped.size(), at);
    event->acceptProposedAction();
}

void TextView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    const qsizetype at = positionAt(event->position().toPoint());
    const qsizetype start = wordStart(at);
    const qsizetype end = wordEnd(at);
    m_goalX.reset();
    if (end > start)
        setCaret(end, start);
    else
        setCaret(at, at);
    m_dragging = false;
}

void TextView::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) {
        event->ignore();
        return;
    }
    m_wheelDelta += event->angleDelta().y();
    const int steps = m_wheelDelta / QWheelEvent::DefaultDeltasPerStep;
    m_wheelDelta -= steps * QWheelEvent::DefaultDeltasPerStep;
    if (steps != 0)
        scrollRows(-steps * QApplication::wheelScrollLines());
    event->accept();
}

void TextView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TextView::focusInEvent(QFocusEvent *event)
{
    restartBlink();
    viewport()->update();
    QAbstractScrollArea::focusInEvent(event);
}

void TextView::focusOutEvent(QFocusEvent *event)
{
    m_blink.stop();
    viewport()->update();
    QAbstractScrollArea::focusOutEvent(event);
}

void TextView::restartBlink()
{
    m_caretShown = true;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (hasFocus() && flash > 0)
        m_blink.start(flash / 2, this);
    else
        m_blink.stop();
}

void TextView::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_blink.timerId()) {
        m_caretShown = !m_caretShown;
        viewport()->update(caretRect().adjusted(-2, 0, 2, 0));
        return;
    }
    if (event->timerId() == m_autoScroll.timerId()) {
        scrollRows(m_dragPoint.y() < 0 ? -1 : 1);
        setCaret(positionAt(m_dragPoint), m_anchor);
        return;
    }
    QAbstractScrollArea::timerEvent(event);
}

void TextView::inputMethodEvent(QInputMethodEvent *event)
{
    if (m_readOnly) {
        event->ignore();
        return;
    }
    if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
        qsizetype from = selectionStart();
        qsizetype to = selectionEnd();
        if (event->replacementLength() > 0) {
            from = std::max<qsizetype>(0, m_caret + event->replacementStart());
            to = std::min(byteCount(), from + event->replacementLength());
        }
        edit(from, to, enteredBytes(event->commitString()), UndoableText::Merge::Never);
    }
    // The text being composed shows at the caret, underlined, until it is committed; it is no part of the
    // box's bytes.
    const QString preedit = event->preeditString();
    int preeditCursor = int(preedit.size());
    for (const QInputMethodEvent::Attribute &attribute : event->attributes()) {
        if (attribute.type == QInputMethodEvent::Cursor)
            preeditCursor = attribute.start;
    }
    if (preedit != m_preedit || preeditCursor != m_preeditCursor) {
        m_preedit = preedit;
        m_preeditCursor = preeditCursor;
        m_layouts.erase(blockAt(m_caret).start);
        m_lastTop.reset();
        viewport()->update();
    }
    event->accept();
}

QVariant TextView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return !m_readOnly;
    case Qt::ImCursorRectangle:
        return caretRect().translated(viewport()->pos());
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
        return int(m_caret - blockAt(m_caret).start);
    case Qt::ImAnchorPosition: {
        const auto block = blockAt(m_caret);
        return int(std::clamp(m_anchor - block.start, qsizetype(0), block.end - block.start));
    }
    case Qt::ImSurroundingText:
        return layoutOf(blockAt(m_caret)).text();
    case Qt::ImCurrentSelection:
        return selectedText();
    case Qt::ImHints:
        return int(Qt::ImhMultiLine);
    case Qt::ImMaximumTextLength:
        return QVariant();
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}
