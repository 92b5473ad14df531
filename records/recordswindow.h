// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "platform/lockwait.h"
#include "records/recordsfile.h"
#include "records/recordswindowsettings.h"
#include "records/windowlog.h"

#include <QByteArray>
#include <QPointer>
#include <QWidget>

#include <optional>

class TextView;

// Form2: the records log in one scrollable text box, Text1. A tool window of its own, destroyed with
// its text when the player closes it, by its close button or by Escape.
//
// It knows where in its text the part that the log held when it was loaded or last saved ends, where
// the records that no save has kept yet begin, and whether the player has changed the text since (the
// box's modified flag, which only the player's edits set), so that a save of a new record hands over
// only the record, and takes in what others wrote to the log meanwhile.
class RecordsWindow : public QWidget
{
    Q_OBJECT

public:
    explicit RecordsWindow(const RecordsWindowSettings &settings);

    TextView *Text1() const { return m_text1; }

    // Closed by the player: Qt destroys the window a moment later, but it is gone already.
    bool closed() const { return m_closed; }

    // Load: the log's bytes, which move no caret and scroll nothing.
    void load(LoadedRecords loaded);

    // A record at the end of the text. The player's undo history starts after it.
    void appendRecord(const QString &line);

    // Shown, raised and active, as when the player asks for it: the keys are the window's.
    void showActive();

    // Shown without taking the keyboard from the game's window. Where the window system activates every
    // new window all the same (Wayland's compositors, Qt's offscreen platform), the keys that reach this
    // window go on to the game until the player turns to it: a click in it, or a switch away and back.
    void showInactive(QWidget *game);

    // The view at the end of the text, where the newest record is; after a record was appended, the
    // caret at the start of the record's line, so that the keyboard and a screen reader are where the
    // eye is.
    void showEnd();

    // Stores the new records in the log (the whole text, when the player has changed it), then shows what
    // the log holds. Records whose save failed stay in view, kept in the unsaved file for the next save.
    // The window cannot be closed while the save waits for the writer.
    SavedRecords save(const LockWait &wait);

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A change of the text that is the program's own, not the player's: it leaves the modified flag as
    // it was, and the player's undo history starts after it.
    template<typename Change>
    void change(Change &&apply);

    TextView *m_text1;
    bool m_closed = false;
    bool m_saving = false;
    // The game's window, while the keys are meant for it.
    QPointer<QWidget> m_keysToGame;
    WindowLog m_log;
    // Where the caret goes at the next showEnd(): the start of the record just appended.
    std::optional<qsizetype> m_recordCaret;
};
