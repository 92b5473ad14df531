#include "numbericon.h"

#include "vorlek.xpm"

#include <QPixmap>

QIcon NumberIcon()
{
    return QIcon(QPixmap(vorlek_xpm));
}
