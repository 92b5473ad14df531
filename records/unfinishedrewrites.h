// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

class Dialogs;

// Tells the player of each rewrite of the records log in place that a game did not finish (killed, or
// the machine stopped), naming the copy that holds the log as it was before. Each is named once.
void ReportUnfinishedRewrites(Dialogs &dialogs);
