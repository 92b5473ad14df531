// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/messagedialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace
{
// Asked for anew with each box, so a later change of the name shows in the next one.
QString programTitle()
{
    return QCoreApplication::applicationName();
}
} // namespace

void MessageDialogs::ShowMessage(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, programTitle(), text, QMessageBox::Ok, m_owner);
    box.setWindowModality(Qt::ApplicationModal);
    // Runs a nested event loop until the box closes: the caller waits, while timers and repaints
    // go on.
    box.exec();
}

QString MessageDialogs::AskText(const QString &prompt)
{
    QInputDialog dialog(m_owner);
    dialog.setWindowTitle(programTitle());
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setLabelText(prompt);
    dialog.setTextValue(QString());
    if (auto *entry = dialog.findChild<QLineEdit *>())
        entry->setMaxLength(m_longestAnswer);
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}
