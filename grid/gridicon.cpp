#include "gridicon.h"

#include "tessmir.xpm"

#include <QPixmap>

QIcon GridIcon()
{
    return QIcon(QPixmap(tessmir_xpm));
}
