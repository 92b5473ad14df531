// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// The program's modal boxes; a scripted implementation stands in for it in tests.
class Dialogs
{
public:
    virtual ~Dialogs() = default;

    // A box with the text and one OK button, titled with the program's title.
    virtual void ShowMessage(const QString &text) = 0;

    // The same with a one-line entry, OK and Cancel: the typed text, or "" on Cancel.
    virtual QString AskText(const QString &prompt) = 0;
};
