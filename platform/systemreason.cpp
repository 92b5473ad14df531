// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/systemreason.h"

#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

// The number comes as an argument and errno is not read here, so a caller has to take it before
// another call overwrites errno.
QString SystemReason(int error)
{
    switch (error) {
    case ENOENT:
        return u"Нет такого файла или папки"_s;
    case ENOTDIR:
        return u"Нет такой папки: часть пути не является папкой"_s;
    case EACCES:
        return u"Отказано в доступе"_s;
    case EPERM:
        return u"Действие не разрешено"_s;
    case EROFS:
        return u"Файловая система доступна только для чтения"_s;
    case EISDIR:
        return u"Это папка, а не файл"_s;
    case ENOSPC:
        return u"На диске не осталось места"_s;
    case EFBIG:
        return u"Файл слишком велик"_s;
#ifdef EDQUOT
    case EDQUOT:
        return u"Превышена дисковая квота"_s;
#endif
    case EIO:
        return u"Ошибка ввода-вывода"_s;
#ifdef ELOOP
    case ELOOP:
        return u"Слишком много символьных ссылок подряд"_s;
#endif
    case EMLINK:
        return u"Слишком много ссылок на файл"_s;
    case ENAMETOOLONG:
        return u"Слишком длинное имя файла"_s;
    // A lock that could not be had: the file is held by another program.
    case EAGAIN:
#if defined(EWOULDBLOCK) && EWOULDBLOCK != EAGAIN
    // Two case labels of equal value do not compile, so this one exists only where the numbers
    // differ; it shares the text below with EAGAIN.
    case EWOULDBLOCK:
#endif
#ifdef ETIMEDOUT
    case ETIMEDOUT:
#endif
        return u"Файл занят другой программой"_s;
    default:
        // strerror may reuse its buffer on a later call, and its text is in the locale's encoding;
        // the conversion copies it into a QString at once.
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

QString NotPlainFileReason()
{
    return u"Это не обычный файл"_s;
}
