#include "commandbutton.h"

#include <QPushButton>

QPushButton *MakeCommandButton(
    QWidget *parent, const QString &name, const QString &caption, QRect place, const QString &spoken)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(place);
    button->setAutoDefault(false);
    button->setAccessibleName(spoken.isEmpty() ? caption : spoken);
    return button;
}
