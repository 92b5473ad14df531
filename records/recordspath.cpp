// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "records/recordspath.h"

#include "platform/appfolder.h"

using namespace Qt::StringLiterals;

QString RecordsPath()
{
    return PathIn(AppFolder(), u"rek/rek.log"_s);
}
