// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "records/failuremessage.h"

#include "records/unsavedrecords.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace
{
// Puts the path on the line under the sentence and the reason after a blank line, so the sentence
// passed in should end with a colon and carry no line break.
QString describe(const QString &what, const FileError &error)
{
    return what + u"\n"_s + QDir::toNativeSeparators(error.path) + u"\n\n"_s + error.reason;
}
} // namespace

QString LoadFailureMessage(const FileError &error)
{
    return describe(u"Не удалось прочитать файл рекордов:"_s, error);
}

QString SaveFailureMessage(const SavedRecords &saved)
{
    QString message
        = describe(u"Не удалось записать файл рекордов, запись не сохранена:"_s, saved.error.value_or(FileError()));
    if (saved.unsaved == UnsavedFate::Kept) {
        message += u"\n\nЗапись сохранена в файле\n"_s + QDir::toNativeSeparators(UnsavedRecords::Path())
            + u"\nи будет добавлена в файл рекордов при следующей записи любой из игр."_s;
    } else if (saved.unsaved == UnsavedFate::Lost && saved.unsavedError) {
        message
            += u"\n\n"_s + describe(u"Сохранить запись до следующей записи тоже не удалось:"_s, *saved.unsavedError);
    }
    return message;
}

QString SaveNotice(const SavedRecords &saved)
{
    QStringList parts;
    if (saved.unsaved == UnsavedFate::Added)
        parts.append(u"Записи, которые не удалось сохранить раньше, добавлены в файл рекордов."_s);
    for (const WriterCopy &copy : saved.copies) {
        if (copy.kind == LogWriter::CopyKind::Trimmed) {
            parts.append(u"Файл рекордов достиг предельного размера: самые старые записи перенесены в файл\n"_s
                + QDir::toNativeSeparators(copy.path));
        } else if (saved.conflict) {
            parts.append(u"Другая игра изменила те же строки файла рекордов, что и вы. В файл записан ваш "
                         u"вариант, а вариант файла рекордов сохранён в файле\n"_s
                + QDir::toNativeSeparators(copy.path));
        }
    }
    return parts.join(u"\n\n"_s);
}
