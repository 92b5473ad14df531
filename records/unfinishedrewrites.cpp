#include "unfinishedrewrites.h"

#include "dialogs.h"
#include "failuremessage.h"
#include "logcopies.h"

void ReportUnfinishedRewrites(Dialogs &dialogs)
{
    const QStringList copies = LogCopies::TakeUnfinished();
    if (!copies.isEmpty())
        dialogs.ShowMessage(UnfinishedRewritesMessage(copies));
}
