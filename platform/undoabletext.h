// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "platform/piecetext.h"

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

// A text of bytes with the player's history of edits. The player's edits can be undone and redone and
// set the modified flag; the program's own changes (the whole text set, bytes put in or appended) leave
// the flag as it was and start the history anew after them.
//
// Each step of the history holds the pieces that it took out and put in, so that an undo of a large
// deletion copies nothing.
class UndoableText
{
public:
    // What a change did: the bytes from `position` on, `removed` long, are now `inserted` long.
    struct Change {
        qsizetype position = 0;
        qsizetype removed = 0;
        qsizetype inserted = 0;
    };
    // Typed characters and deletions by key, one after another, undo as one step.
    enum class Merge { Never, Typing, Deleting };
    const PieceText &text() const { return m_text; }
    qsizetype size() const { return m_text.size(); }
    QByteArray bytes() const { return m_text.bytes(); }

    // The program's own changes.
    Change setBytes(const QByteArray &bytes);
    Change insertBytes(qsizetype position, QByteArrayView bytes);

    // The player's edit: `length` bytes from `position` become `bytes`.
    // `caretBefore`: where the caret was, for the undo to put it back.
    Change edit(
        qsizetype position, qsizetype length, QByteArrayView bytes, qsizetype caretBefore, Merge merge = Merge::Never);
    bool canUndo() const { return m_done > 0; }
    bool canRedo() const { return m_done < qsizetype(m_steps.size()); }
    // Each gives the change and where the caret goes; nothing when there is no step to take.
    Change undo(qsizetype *caret);
    Change redo(qsizetype *caret);
    // The change that undo() or redo() would make.
    Change nextUndo() const;
    Change nextRedo() const;
    void clearHistory();

    bool isModified() const { return m_clean != m_done; }
    void setModified(bool modified);

private:
    struct Step {
        qsizetype position = 0;
        PieceText::Pieces removed;
        PieceText::Pieces inserted;
        qsizetype caretBefore = 0;
        Merge merge = Merge::Never;
    };
    bool mergeInto(Step &last, const Step &next) const;

    PieceText m_text;
    std::vector<Step> m_steps;
    // How many steps are done; the count at which the text was last unmodified, or -1 when no undo or
    // redo can bring that text back.
    qsizetype m_done = 0;
    qsizetype m_clean = 0;
};
