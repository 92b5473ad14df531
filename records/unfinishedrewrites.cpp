// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "records/unfinishedrewrites.h"

#include "platform/dialogs.h"
#include "records/failuremessage.h"
#include "records/logcopies.h"

void ReportUnfinishedRewrites(Dialogs &dialogs)
{
    const QStringList copies = LogCopies::TakeUnfinished();
    if (!copies.isEmpty())
        dialogs.ShowMessage(UnfinishedRewritesMessage(copies));
}
