// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <cstdint>

// One record as it is appended to the log: CR LF, " Имя: ", the name, " Попыток: ", the attempts text,
// the detail label (" Квадрат: " or " Число: ") and the value in decimal digits.
QString RecordLine(const QString &name, const QString &attemptsText, const QString &detailLabel, std::int16_t value);
