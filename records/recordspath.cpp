// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "records/recordspath.h"

#include "platform/appfolder.h"

using namespace Qt::StringLiterals;

QString RecordsPath()
{
    QString folder = AppFolder();
    // The root folder is the one that already ends with its separator.
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder + u"rek/rek.log"_s;
}
