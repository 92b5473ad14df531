// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "records/failuremessage.h"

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

QString SaveFailureMessage(const FileError &error, const QString &keptCopy)
{
    QString message = describe(u"Не удалось записать файл рекордов, запись не сохранена:"_s, error);
    // An empty path means that no copy was kept; the message then ends with the reason.
    if (!keptCopy.isEmpty())
        message += u"\n\nПрежнее содержимое файла сохранено в файле:\n"_s + QDir::toNativeSeparators(keptCopy);
    return message;
}

QString KeptCopyMessage(const QString &keptCopy)
{
    // The two adjacent literals join into one string before the path is added.
    return u"Файл рекордов был изменён другой программой. Запись сохранена, а прежнее содержимое файла "
           u"сохранено в файле:\n"_s
        + QDir::toNativeSeparators(keptCopy);
}

QString CleanupFailureMessage(const FileError &error)
{
    return describe(u"Файл рекордов в порядке, но не удалось удалить служебный файл игры:"_s, error);
}

QString UnfinishedRewritesMessage(const QStringList &copies)
{
    QString message = u"Прошлая запись файла рекордов не была завершена. Его прежнее содержимое сохранено:"_s;
    // One path to a line, in the list's order; an empty list would leave the heading with nothing
    // under it.
    for (const QString &copy : copies)
        message += u"\n"_s + QDir::toNativeSeparators(copy);
    return message;
}
