// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "grid/gridgame.h"
#include "records/recordswindowsettings.h"

#include <QWidget>

#include <array>

class Announcer;
class ClickableLabel;
class Clock;
class Dialogs;
class QPushButton;
class RandomSource;
class RecordsWindowHolder;
class ShapeWidget;

// Form1 of tessmir: the board, the cursor, the attempts counter and the buttons that drive the game.
class GridWindow : public QWidget
{
    Q_OBJECT

public:
    GridWindow(Clock &clock, RandomSource &random, Dialogs &dialogs, RecordsWindowHolder &records);

    QPushButton *Command1() const { return m_command1; }
    // The control that has the focus at the start: Command1.
    QWidget *firstControl() const;

    // This program's records window: 2175 x 4080 twips, its text box one pixel taller, editable.
    static constexpr RecordsWindowSettings RecordsSettings {2175, 4080, 2175, 4095, true};
    static constexpr QStringView DetailLabel = u" Квадрат: ";

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void createBoard();
    void createControls();
    void stackControls();
    void connectControls();
    void showFocusRings();

    void moveCursor();
    void check();
    void newGame();
    void disableControls();
    void showRecords();
    void showAbout();

    Dialogs &m_dialogs;
    RecordsWindowHolder &m_records;
    GridGame m_game;

    ShapeWidget *m_shape31 = nullptr;
    std::array<ShapeWidget *, GridGame::Cells> m_cells {};
    ShapeWidget *m_shape26 = nullptr;
    ShapeWidget *m_shape1 = nullptr;
    QWidget *m_label1 = nullptr;
    ClickableLabel *m_label2 = nullptr;
    QPushButton *m_command1 = nullptr;
    QPushButton *m_command2 = nullptr;
    QPushButton *m_command3 = nullptr;
    QPushButton *m_command4 = nullptr;
    QPushButton *m_command5 = nullptr;
    QPushButton *m_command6 = nullptr;
    QPushButton *m_command7 = nullptr;
    QPushButton *m_command8 = nullptr;
    QPushButton *m_command9 = nullptr;
    Announcer *m_announcer = nullptr;
    bool m_startAnnounced = false;
};
