#pragma once

#include <QIcon>

// tessmir's icon: a window of four panes, its bottom left pane left open.
QIcon GridIcon();
