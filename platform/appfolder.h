// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// The folder of the running executable, without a trailing separator (but for the root folder).
QString AppFolder();

// The path of `name` in `folder`, which may be the root folder or end with its separator.
QString PathIn(const QString &folder, const QString &name);

// Makes AppFolder give another folder from now on: for a program or test that runs its code outside
// the folder it was installed in.
void OverrideAppFolder(const QString &folder);
