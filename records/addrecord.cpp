// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "records/addrecord.h"

#include "platform/announcer.h"
#include "platform/busycursor.h"
#include "platform/cp1251.h"
#include "platform/dialogs.h"
#include "records/failuremessage.h"
#include "records/recordline.h"
#include "records/recordswindow.h"
#include "records/recordswindowholder.h"

#include <QCoreApplication>
#include <QWidget>

using namespace Qt::StringLiterals;

QString RecordAnnouncement(
    const QString &name, const QString &attemptsText, const QString &detailLabel, std::int16_t value)
{
    // The record line as it reads, without its line end and its labels' outer spaces.
    return u"Рекорд записан. "_s + RecordLine(name, attemptsText, detailLabel, value).mid(2).simplified();
}

QString UnsavedRecordAnnouncement(const FileError &error, const QString &name, const QString &attemptsText,
    const QString &detailLabel, std::int16_t value)
{
    return u"Рекорд не записан в файл рекордов: "_s + error.reason.simplified() + u". "_s
        + RecordLine(name, attemptsText, detailLabel, value).mid(2).simplified();
}

RecordEntry AddRecord(RecordsWindowHolder &records, Dialogs &dialogs, QWidget &command1, const QString &attemptsText,
    const QString &detailLabel, std::int16_t value)
{
    // 1. The window's text, loaded from the log when the window does not exist yet.
    RecordsWindow *window = records.obtain();
    if (!window)
        return RecordEntry::NotMade;

    // 2. Any answer is taken as it stands; Cancel gives the empty name.
    const QString name = dialogs.AskText(u"Введите ваше имя:"_s);

    // The player may close the records window while the prompt is open; the record then goes into a
    // new one, loaded from the log again.
    window = records.obtain();
    if (!window)
        return RecordEntry::NotMade;

    // 3. The record goes at the end of the text, which is not set again as a whole. The name comes
    // as the log will hold it: the box keeps line ends apart with characters of its own (the line and
    // paragraph separators, the pictures of CR and LF), and a name with one of them would otherwise
    // be saved as a line end instead of the "?" that stands for any character Windows-1251 lacks.
    const QString storableName = Cp1251::Decode(Cp1251::Encode(name));
    window->appendRecord(RecordLine(storableName, attemptsText, detailLabel, value));
    // 4. Shown with its newest record in view, also when it was made for this record. It does not take
    // the keyboard: the keys the player presses after a win are meant for the game.
    window->showInactive(command1.window());
    window->showEnd();
    // 5. The game's Command1 off: the record is made.
    command1.setEnabled(false);
    // 6. While the log's writer works (and waits for another program's save), the windows are repainted
    // but take no input.
    SavedRecords saved;
    {
        const BusyCursor busy;
        LockWait wait;
        wait.whileWaiting = [] {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
        saved = window->save(wait);
    }
    // A screen reader hears what the save did, where the player's focus is, once any box about it has
    // been read and closed.
    if (saved.error) {
        dialogs.ShowMessage(SaveFailureMessage(saved));
        Announcer::announceFor(
            &command1, UnsavedRecordAnnouncement(*saved.error, storableName, attemptsText, detailLabel, value));
        return RecordEntry::NotSaved;
    }
    if (const QString notice = SaveNotice(saved); !notice.isEmpty())
        dialogs.ShowMessage(notice);
    Announcer::announceFor(&command1, RecordAnnouncement(storableName, attemptsText, detailLabel, value));
    return RecordEntry::Saved;
}
