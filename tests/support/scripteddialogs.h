// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "platform/dialogs.h"

#include <QStringList>

#include <functional>

// Records every message and prompt instead of showing a box, and answers prompts from a list
// (an empty answer once the list runs out). A hook lets a test look at the windows while a box is "open".
class ScriptedDialogs : public Dialogs
{
public:
    void ShowMessage(const QString &text) override
    {
        messages.append(text);
        events.append(QStringLiteral("message:") + text);
        if (onMessage)
            onMessage(text);
    }

    QString AskText(const QString &prompt) override
    {
        prompts.append(prompt);
        events.append(QStringLiteral("prompt:") + prompt);
        if (onPrompt)
            onPrompt(prompt);
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }

    QStringList messages;
    QStringList prompts;
    QStringList answers;
    QStringList events;
    std::function<void(const QString &)> onMessage;
    std::function<void(const QString &)> onPrompt;
};
