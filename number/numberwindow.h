// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "number/numbergame.h"
#include "records/recordswindowsettings.h"

#include <QWidget>

class Announcer;
class Clock;
class Dialogs;
class QLabel;
class QLineEdit;
class QPushButton;
class RandomSource;
class RecordsWindowHolder;
class TextView;

// Form1 of vorlek: the transcript, the green input box, the attempts counter and the buttons.
class NumberWindow : public QWidget
{
    Q_OBJECT

public:
    NumberWindow(Clock &clock, RandomSource &random, Dialogs &dialogs, RecordsWindowHolder &records);

    // The first control that the Tab key reaches: the input box.
    QWidget *firstControl() const;

    // This program's records window: 2310 x 5535 twips, its text box one pixel narrower, read-only.
    static constexpr RecordsWindowSettings RecordsSettings {2310, 5535, 2295, 5535, false};
    static constexpr QStringView DetailLabel = u" Число: ";
    static const QString StartText;

private:
    void createControls();
    void connectControls();

    void guess();
    void newGame();
    void showAttempts();
    QString attemptsReading() const;

    Dialogs &m_dialogs;
    RecordsWindowHolder &m_records;
    NumberGame m_game;

    TextView *m_text1 = nullptr;
    QLineEdit *m_text2 = nullptr;
    QPushButton *m_command1 = nullptr;
    QLabel *m_label1 = nullptr;
    QLabel *m_label2 = nullptr;
    QPushButton *m_command2 = nullptr;
    QPushButton *m_command3 = nullptr;
    QPushButton *m_command4 = nullptr;
    Announcer *m_announcer = nullptr;
};
