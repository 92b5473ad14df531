// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "records/refusedsave.h"

#include "platform/appfolder.h"
#include "platform/systemreason.h"

#include <QFile>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace
{
// Only the writer writes the score folder, so no permission of the player's own is involved: a file
// that is missing or not as installed is the installation's to mend.
const QString AskAdministrator = u"Обратитесь к администратору компьютера или переустановите игру."_s;

QString reason(const LogWriter::Answer &answer)
{
    switch (answer.refusal) {
    case LogWriter::Refusal::BadRequest:
        return u"Программа записи рекордов не приняла запрос игры. Возможно, игра и эта программа из разных "
               u"версий. "_s
            + AskAdministrator;
    case LogWriter::Refusal::NotPlainFile:
        return NotPlainFileReason() + u". "_s + AskAdministrator;
    case LogWriter::Refusal::TooLarge:
        // The log itself, grown past the limit by hand; else the text that the window would write.
        if (answer.error == EFBIG)
            return TooLargeLogReason();
        return u"Текст окна рекордов больше %1 МБ: такой файл рекордов не записывается. Удалите часть текста и "
               u"попробуйте снова."_s.arg(LogWriter::MaxLogSize / (1024 * 1024));
    case LogWriter::Refusal::Lock:
        return u"Файл рекордов занят другой игрой."_s;
    case LogWriter::Refusal::Folder:
        return u"Не удалось открыть папку рекордов"_s
            + (answer.error != 0 ? u": "_s + SystemReason(answer.error) : QString()) + u". "_s + AskAdministrator;
    case LogWriter::Refusal::Owner:
        return u"Файлы в папке рекордов установлены не так, как их устанавливает игра (у них другой "
               u"владелец). "_s
            + AskAdministrator;
    case LogWriter::Refusal::Io:
        break;
    }
    return SystemReason(answer.error);
}
} // namespace

QString TooLargeLogReason()
{
    return u"Файл больше %1 МБ: он слишком велик для окна рекордов. Файл оставлен как есть."_s.arg(
        LogWriter::MaxLogSize / (1024 * 1024));
}

FileError RefusedSave(const LogWriter::Answer &answer)
{
    return FileError {
        PathIn(QFile::decodeName(QByteArray::fromStdString(answer.folder)), u"rek.log"_s), reason(answer)};
}
