// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

// Application folders as a test may give them to OverrideAppFolder, with the folder that AppFolder()
// then names and the records log that RecordsPath() then names. Adds the columns "folder",
// "appFolder" and "recordsPath" (QString each) and a row for each to the test's table.
void AddOverriddenFolderRows();
