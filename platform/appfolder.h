// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// The folder of the running executable, without a trailing separator.
QString AppFolder();

// Makes AppFolder give another folder from now on: for a program or test that runs its code outside
// the folder it was installed in.
void OverrideAppFolder(const QString &folder);
