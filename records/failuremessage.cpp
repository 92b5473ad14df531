#include "failuremessage.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace
{
QString describe(const QString &what, const FileError &error)
{
    return what + u"\n"_s + QDir::toNativeSeparators(error.path) + u"\n\n"_s + error.reason;
}
} // namespace

QString LoadFailureMessage(const FileError &error)
{
    return describe(u"Не удалось прочитать файл рекордов:"_s, error);
}

QString SaveFailureMessage(const FileError &error)
{
    return describe(u"Не удалось записать файл рекордов, запись не сохранена:"_s, error);
}
