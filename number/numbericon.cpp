#include "number/numbericon.h"

#include "number/vorlek.xpm"

#include <QPixmap>

QIcon NumberIcon()
{
    return QIcon(QPixmap(vorlek_xpm));
}
