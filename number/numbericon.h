#pragma once

#include <QIcon>

// vorlek's icon: a grey smiling face.
QIcon NumberIcon();
