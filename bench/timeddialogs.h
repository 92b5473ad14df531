// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "bench/timing.h"
#include "platform/dialogs.h"

#include <QStringList>

// The name prompt answered at once with a fixed name, noting when it was answered: the steps of
// AddRecord after the prompt are timed from there. Any message (a failed load or save) is kept.
class TimedDialogs : public Dialogs
{
public:
    explicit TimedDialogs(const QString &name) : m_name(name) { }

    void ShowMessage(const QString &text) override { messages.append(text); }

    QString AskText(const QString &) override
    {
        answeredAt = Timing::NowMs();
        return m_name;
    }

    double answeredAt = 0;
    QStringList messages;

private:
    QString m_name;
};
