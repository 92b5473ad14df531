#include "grid/gridicon.h"

#include "grid/tessmir.xpm"

#include <QPixmap>

QIcon GridIcon()
{
    return QIcon(QPixmap(tessmir_xpm));
}
