// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>

// vorlek's icon: a grey smiling face.
QIcon NumberIcon();
