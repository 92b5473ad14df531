// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "records/recordswindowsettings.h"

#include <QString>

// The records tests' own stand-ins for the two games, so that they need neither game: a records window
// of each kind that the games have, an editable one like tessmir's and a read-only one like vorlek's,
// and the detail labels of the two kinds of record. Measures in twips.
constexpr RecordsWindowSettings EditableRecords {2175, 4080, 2175, 4095, true};
constexpr RecordsWindowSettings ReadOnlyRecords {2310, 5535, 2295, 5535, false};

inline const QString SquareLabel = QStringLiteral(" Квадрат: ");
inline const QString NumberLabel = QStringLiteral(" Число: ");
