// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>

// tessmir's icon: a window of four panes, its bottom left pane left open.
QIcon GridIcon();
