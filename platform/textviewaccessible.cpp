// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/textviewaccessible.h"

#include "platform/textview.h"

#include <QTextBoundaryFinder>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{
QAccessibleInterface *accessibleFor(const QString &, QObject *object)
{
    if (auto *view = qobject_cast<TextView *>(object))
        return new TextViewAccessible(view);
    return nullptr;
}
} // namespace

TextViewAccessible::TextViewAccessible(TextView *view) : QAccessibleWidget(view, QAccessible::EditableText) { }

void TextViewAccessible::installFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFor);
        return true;
    }();
    Q_UNUSED(installed);
}

TextView *TextViewAccessible::view() const
{
    return static_cast<TextView *>(widget());
}

void *TextViewAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (type == QAccessible::EditableTextInterface)
        return view()->isReadOnly() ? nullptr : static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State TextViewAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.multiLine = true;
    state.selectableText = true;
    state.readOnly = view()->isReadOnly();
    state.editable = !view()->isReadOnly();
    return state;
}

QString TextViewAccessible::text(QAccessible::Text type) const
{
    if (type == QAccessible::Value)
        return view()->characters(0, view()->characterCount());
    return QAccessibleWidget::text(type);
}

void TextViewAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !view()->hasSelection())
        return;
    *startOffset = int(view()->characterOf(view()->selectionStart()));
    *endOffset = int(view()->characterOf(view()->selectionEnd()));
}

int TextViewAccessible::selectionCount() const
{
    return view()->hasSelection() ? 1 : 0;
}

void TextViewAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void TextViewAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        view()->setCaretPosition(view()->caretPosition());
}

void TextViewAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    view()->setCaretPosition(view()->positionOfCharacter(startOffset));
    view()->setCaretPosition(view()->positionOfCharacter(endOffset), TextView::CaretMove::KeepAnchor);
}

int TextViewAccessible::cursorPosition() const
{
    return int(view()->characterOf(view()->caretPosition()));
}

void TextViewAccessible::setCursorPosition(int position)
{
    view()->setCaretPosition(view()->positionOfCharacter(position));
}

QString TextViewAccessible::text(int startOffset, int endOffset) const
{
    const int count = characterCount();
    startOffset = std::clamp(startOffset, 0, count);
    endOffset = endOffset < 0 ? count : std::clamp(endOffset, startOffset, count);
    return view()->characters(startOffset, endOffset);
}

int TextViewAccessible::characterCount() const
{
    return int(view()->characterCount());
}

void TextViewAccessible::unitAt(int offset, QAccessible::TextBoundaryType boundaryType, int *start, int *end) const
{
    const TextView *box = view();
    const int count = characterCount();
    offset = std::clamp(offset, 0, count);
    const qsizetype position = box->positionOfCharacter(offset);
    const auto characterAt = [box](qsizetype at) {
        return int(box->characterOf(at));
    };
    switch (boundaryType) {
    case QAccessible::CharBoundary:
        *start = offset;
        *end = std::min(offset + 1, count);
        return;
    case QAccessible::LineBoundary: {
        // A row of the layout, with the line end that closes it.
        const auto [rowStart, rowEnd] = box->rowAround(position);
        *start = characterAt(rowStart);
        const bool closed = rowEnd == box->lineEnd(position) && rowEnd < box->byteCount();
        *end = characterAt(rowEnd) + (closed ? 1 : 0);
        return;
    }
    case QAccessible::NoBoundary:
        *start = 0;
        *end = count;
        return;
    case QAccessible::ParagraphBoundary:
    case QAccessible::SentenceBoundary:
    case QAccessible::WordBoundary:
        break;
    }
    // The line that holds the offset, with its line end.
    const qsizetype lineStart = box->lineStart(position);
    const qsizetype lineEnd = box->lineEnd(position);
    const int lineEndOffset = characterAt(lineEnd);
    const int closed = lineEnd < box->byteCount() ? lineEndOffset + 1 : lineEndOffset;
    if (boundaryType == QAccessible::ParagraphBoundary) {
        *start = characterAt(lineStart);
        *end = closed;
        return;
    }
    // The line end itself, or the end of the text.
    if (offset >= lineEndOffset) {
        *start = lineEndOffset;
        *end = closed;
        return;
    }
    // Words and sentences within the block of bytes laid out as one, so that a long line costs no more.
    const auto [from, to] = box->blockAround(position);
    const QString stretch = box->text(from, to);
    QTextBoundaryFinder finder(
        boundaryType == QAccessible::WordBoundary ? QTextBoundaryFinder::Word : QTextBoundaryFinder::Sentence, stretch);
    finder.setPosition(int(position - from));
    const qsizetype unitStart = finder.isAtBoundary() ? finder.position() : finder.toPreviousBoundary();
    finder.setPosition(int(position - from));
    const qsizetype unitEnd = finder.toNextBoundary();
    *start = characterAt(from + std::max<qsizetype>(unitStart, 0));
    *end = unitEnd < 0 ? characterAt(to) : characterAt(from + unitEnd);
}

QString TextViewAccessible::textAtOffset(
    int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset, int *endOffset) const
{
    unitAt(offset, boundaryType, startOffset, endOffset);
    return text(*startOffset, *endOffset);
}

QString TextViewAccessible::textBeforeOffset(
    int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset, int *endOffset) const
{
    int start = 0;
    int end = 0;
    unitAt(offset, boundaryType, &start, &end);
    if (start <= 0) {
        *startOffset = *endOffset = 0;
        return QString();
    }
    unitAt(start - 1, boundaryType, startOffset, endOffset);
    return text(*startOffset, *endOffset);
}

QString TextViewAccessible::textAfterOffset(
    int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset, int *endOffset) const
{
    int start = 0;
    int end = 0;
    unitAt(offset, boundaryType, &start, &end);
    if (end >= characterCount()) {
        *startOffset = *endOffset = characterCount();
        return QString();
    }
    unitAt(end, boundaryType, startOffset, endOffset);
    return text(*startOffset, *endOffset);
}

QRect TextViewAccessible::characterRect(int offset) const
{
    const QRect rect = view()->characterRect(view()->positionOfCharacter(offset));
    return QRect(view()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
}

int TextViewAccessible::offsetAtPoint(const QPoint &point) const
{
    const QPoint local = view()->viewport()->mapFromGlobal(point);
    if (!view()->viewport()->rect().contains(local))
        return -1;
    return int(view()->characterOf(view()->positionAt(local)));
}

void TextViewAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    // The end first, so that the start is in view when both cannot be; the caret stays where it is.
    TextView *box = view();
    box->ensureVisible(box->positionOfCharacter(endIndex));
    box->ensureVisible(box->positionOfCharacter(startIndex));
}

QString TextViewAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}

void TextViewAccessible::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, QString());
}

void TextViewAccessible::insertText(int offset, const QString &text)
{
    replaceText(offset, offset, text);
}

void TextViewAccessible::replaceText(int startOffset, int endOffset, const QString &text)
{
    TextView *box = view();
    if (box->isReadOnly())
        return;
    box->replace(box->positionOfCharacter(startOffset), box->positionOfCharacter(endOffset), text);
}
