// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "records/recordline.h"

#include "platform/numerictext.h"

using namespace Qt::StringLiterals;

QString RecordLine(const QString &name, const QString &attemptsText, const QString &detailLabel, std::int16_t value)
{
    return u"\r\n Имя: "_s + name + u" Попыток: "_s + attemptsText + detailLabel + NumberText(value);
}
