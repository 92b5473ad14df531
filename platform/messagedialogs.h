#pragma once

#include "dialogs.h"

// The real boxes: application-modal, no icon, titled with the application's name.
class MessageDialogs : public Dialogs
{
public:
    void ShowMessage(const QString &text) override;
    QString AskText(const QString &prompt) override;
};
