// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// The records log: rek/rek.log in the application folder, formed anew at every call.
QString RecordsPath();
