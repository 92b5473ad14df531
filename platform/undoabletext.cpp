// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/undoabletext.h"

#include <algorithm>

UndoableText::Change UndoableText::setBytes(const QByteArray &bytes)
{
    const Change change {0, m_text.size(), bytes.size()};
    m_text.setBytes(bytes);
    clearHistory();
    return change;
}

UndoableText::Change UndoableText::insertBytes(qsizetype position, QByteArrayView bytes)
{
    position = std::clamp<qsizetype>(position, 0, m_text.size());
    m_text.replace(position, 0, m_text.add(bytes));
    clearHistory();
    return {position, 0, bytes.size()};
}

void UndoableText::clearHistory()
{
    m_steps.clear();
    m_clean = m_clean == m_done ? 0 : -1;
    m_done = 0;
}

void UndoableText::setModified(bool modified)
{
    m_clean = modified ? -1 : m_done;
}

bool UndoableText::mergeInto(Step &last, const Step &next) const
{
    if (next.merge == Merge::Never || last.merge != next.merge)
        return false;
    const qsizetype lastInserted = PieceText::lengthOf(last.inserted);
    if (next.merge == Merge::Typing) {
        if (!next.removed.empty() || !last.removed.empty() || next.position != last.position + lastInserted)
            return false;
        last.inserted.insert(last.inserted.end(), next.inserted.begin(), next.inserted.end());
        return true;
    }
    if (!next.inserted.empty() || lastInserted != 0)
        return false;
    if (next.position == last.position) { // Delete, forward
        last.removed.insert(last.removed.end(), next.removed.begin(), next.removed.end());
        return true;
    }
    if (next.position + PieceText::lengthOf(next.removed) == last.position) { // Backspace
        last.removed.insert(last.removed.begin(), next.removed.begin(), next.removed.end());
        last.position = next.position;
        return true;
    }
    return false;
}

UndoableText::Change UndoableText::edit(
    qsizetype position, qsizetype length, QByteArrayView bytes, qsizetype caretBefore, Merge merge)
{
    position = std::clamp<qsizetype>(position, 0, m_text.size());
    length = std::clamp<qsizetype>(length, 0, m_text.size() - position);
    if (length == 0 && bytes.isEmpty())
        return {position, 0, 0};
    Step step;
    step.position = position;
    step.inserted = m_text.add(bytes);
    step.removed = m_text.replace(position, length, step.inserted);
    step.caretBefore = caretBefore;
    step.merge = merge;

    m_steps.resize(m_done);
    if (m_clean > m_done)
        m_clean = -1;
    // A step merged into the one at which the text was clean leaves no way back to that text.
    if (m_done > 0 && m_clean != m_done && mergeInto(m_steps.back(), step))
        return {position, length, bytes.size()};
    m_steps.push_back(std::move(step));
    ++m_done;
    return {position, length, bytes.size()};
}

UndoableText::Change UndoableText::undo(qsizetype *caret)
{
    if (!canUndo())
        return {};
    Step &step = m_steps[--m_done];
    const qsizetype inserted = PieceText::lengthOf(step.inserted);
    m_text.replace(step.position, inserted, step.removed);
    if (caret)
        *caret = step.caretBefore;
    return {step.position, inserted, PieceText::lengthOf(step.removed)};
}

UndoableText::Change UndoableText::redo(qsizetype *caret)
{
    if (!canRedo())
        return {};
    Step &step = m_steps[m_done++];
    const qsizetype removed = PieceText::lengthOf(step.removed);
    m_text.replace(step.position, removed, step.inserted);
    const qsizetype end = step.position + PieceText::lengthOf(step.inserted);
    if (caret)
        *caret = end;
    return {step.position, removed, PieceText::lengthOf(step.inserted)};
}

UndoableText::Change UndoableText::nextUndo() const
{
    if (!canUndo())
        return {};
    const Step &step = m_steps[m_done - 1];
    return {step.position, PieceText::lengthOf(step.inserted), PieceText::lengthOf(step.removed)};
}

UndoableText::Change UndoableText::nextRedo() const
{
    if (!canRedo())
        return {};
    const Step &step = m_steps[m_done];
    return {step.position, PieceText::lengthOf(step.removed), PieceText::lengthOf(step.inserted)};
}
