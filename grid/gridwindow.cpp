// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "grid/gridwindow.h"

#include "grid/gridicon.h"
#include "platform/announcer.h"
#include "platform/clickablelabel.h"
#include "platform/commandbutton.h"
#include "platform/desktopcolor.h"
#include "platform/dialogs.h"
#include "platform/endprogram.h"
#include "platform/fixedwindow.h"
#include "platform/shapewidget.h"
#include "platform/twips.h"
#include "records/addrecord.h"
#include "records/recordswindowholder.h"

#include <QEvent>
#include <QPalette>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace
{
// The window colour of Qt's own light palette, the one the board is designed on.
constexpr QColor LightWindowColor(239, 239, 239);

const QString AboutText = u"Игра <<tessmir>>Автор - Dravik. Посетите мой сайт http://www.example.com"_s;

// The names of the cell squares keep the mixed case they have always had.
QString cellName(int n)
{
    const bool upper = n <= 5 || n == 23 || n == 25 || n >= 27;
    return (upper ? u"S"_s : u"s"_s) + QString::number(n);
}

ShapeWidget *makeShape(QWidget *parent, const QString &name, QRect place)
{
    auto *shape = new ShapeWidget(parent);
    shape->setObjectName(name);
    shape->setGeometry(place);
    return shape;
}

// What a screen reader says of the cursor's place: its row and column on the board, and the number of
// the cell, which runs down each column first.
QString cursorReading(const GridGame &game)
{
    return u"Строка %1, столбец %2, клетка %3"_s.arg(game.cursorRow()).arg(game.cursorColumn()).arg(game.cursorCell());
}

// Label1's caption, which a screen reader reads before the count as one line: "Попыток: 3".
const QString CounterCaption = u"Попыток:"_s;

// The count as a screen reader reads it, Label2's spoken name; before the first check, when the label
// shows nothing, it says none were made.
QString attemptsCount(const GridGame &game)
{
    const QString count = game.AttemptsText();
    return count.isEmpty() ? u"0"_s : count;
}

// The caption and the count, as the announcements say them.
QString attemptsReading(const GridGame &game)
{
    return CounterCaption + u' ' + attemptsCount(game);
}
} // namespace

GridWindow::GridWindow(Clock &clock, RandomSource &random, Dialogs &dialogs, RecordsWindowHolder &records)
    : QWidget(nullptr), m_dialogs(dialogs), m_records(records), m_game(clock, random) // Load: the first draw
{
    setObjectName(u"Form1"_s);
    setWindowTitle(u"Игра tessmir"_s);
    setWindowIcon(GridIcon());
    MakeFixedWindow(this, WindowKind::Main, TwipsSize(3375, 4065));

    createBoard();
    createControls();
    stackControls();
    connectControls();
    showFocusRings();
}

QWidget *GridWindow::firstControl() const
{
    return m_command1;
}

void GridWindow::createBoard()
{
    constexpr int size = GridGame::CellSize;
    for (int n = 1; n <= GridGame::Cells; ++n) {
        const QPoint place = GridGame::cellPlace(n);
        m_cells[std::size_t(n - 1)] = makeShape(this, cellName(n), TwipsRect(place.x(), place.y(), size, size));
    }
    m_cells[25]->setBorder(ShapeWidget::Border::InsideSolid, Qt::black);
    m_shape26 = makeShape(this, u"Shape26"_s, TwipsRect(2640, 240, size, size));

    m_shape1 = makeShape(this, u"Shape1"_s, TwipsRect(m_game.CursorLeft(), m_game.CursorTop(), size, size));
    m_shape1->setFill(ShapeWidget::Fill::Solid, QColor(128, 128, 255));
    m_shape1->setBorder(ShapeWidget::Border::Solid, DesktopColor());
    // A screen reader finds the cursor by the cell it stands on, and the board by its name, with the
    // cursor's place as its description.
    m_shape1->setAccessibleName(cursorReading(m_game));

    m_shape31 = makeShape(this, u"Shape31"_s, TwipsRect(120, 120, 3135, 2655));
    m_shape31->setFill(ShapeWidget::Fill::UpwardDiagonal, QColor(0, 0, 255));
    m_shape31->setAccessibleName(u"Поле"_s);
    m_shape31->setAccessibleDescription(m_shape1->accessibleName());
    // The hatch and the lines have fixed colours, so the board keeps the ground they were drawn on, the
    // window colour of Qt's light palette, also where a dark theme darkens the window around it.
    QPalette ground = m_shape31->palette();
    ground.setColor(QPalette::Window, LightWindowColor);
    m_shape31->setPalette(ground);
    m_shape31->setAutoFillBackground(true);
}

void GridWindow::createControls()
{
    m_command1 = MakeCommandButton(this, u"Command1"_s, u">"_s, TwipsRect(1080, 3240, 495, 255), u"вправо"_s);
    m_command2 = MakeCommandButton(this, u"Command2"_s, u"<"_s, TwipsRect(120, 3240, 495, 255), u"влево"_s);
    m_command3 = MakeCommandButton(this, u"Command3"_s, u"0к"_s, TwipsRect(600, 3240, 495, 255), u"проверить"_s);
    m_command4 = MakeCommandButton(this, u"Command4"_s, u"||"_s, TwipsRect(600, 3480, 495, 375), u"вниз"_s);
    m_command5 = MakeCommandButton(this, u"Command5"_s, u"||"_s, TwipsRect(600, 2880, 495, 375), u"вверх"_s);
    m_command6 = MakeCommandButton(this, u"Command6"_s, u"Новая игра"_s, TwipsRect(2160, 2880, 1095, 375));
    m_command7 = MakeCommandButton(this, u"Command7"_s, u"Выход"_s, TwipsRect(2160, 3600, 1095, 375));
    m_command8 = MakeCommandButton(this, u"Command8"_s, u"Рекорды"_s, TwipsRect(2160, 3240, 1095, 375));
    m_command9 = MakeCommandButton(this, u"Command9"_s, u"?"_s, TwipsRect(120, 3720, 255, 255), u"об игре"_s);

    auto *label1 = new QLabel(CounterCaption, this);
    label1->setObjectName(u"Label1"_s);
    label1->setGeometry(TwipsRect(1200, 2880, 855, 255));
    label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label1 = label1;

    m_label2 = new ClickableLabel(this);
    m_label2->setObjectName(u"Label2"_s);
    m_label2->setGeometry(TwipsRect(1680, 3240, 375, 255));
    m_label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Its text is a bare number, which a screen reader reads after the caption that labels it: the row
    // reads "Попыток: 3" once, not the caption twice.
    m_label2->setAccessibleName(attemptsCount(m_game));
    label1->setBuddy(m_label2);

    // What a move or a check changes on the board, spoken at once; nothing of it is drawn.
    m_announcer = new Announcer(this);

    setTabOrder(m_command1, m_command2);
    setTabOrder(m_command2, m_command3);
    setTabOrder(m_command3, m_command4);
    setTabOrder(m_command4, m_command5);
    setTabOrder(m_command5, m_command6);
    setTabOrder(m_command6, m_command7);
    setTabOrder(m_command7, m_command8);
    setTabOrder(m_command8, m_command9);
}

void GridWindow::stackControls()
{
    // From the bottom up: the hatched background, the cells, the cursor, the labels, the buttons, and
    // the check button above the four buttons it overlaps.
    m_shape31->lower();
    m_shape1->raise();
    m_label1->raise();
    m_label2->raise();
    for (QPushButton *button :
        {m_command1, m_command2, m_command4, m_command5, m_command6, m_command7, m_command8, m_command9, m_command3})
        button->raise();
}

void GridWindow::showFocusRings()
{
    for (QPushButton *button :
        {m_command1, m_command2, m_command3, m_command4, m_command5, m_command6, m_command7, m_command8, m_command9})
        button->installEventFilter(this);
}

void GridWindow::changeEvent(QEvent *event)
{
    // The cursor's place, once, when the window first becomes active: after the screen reader has read
    // the window and the focused button, which the activation makes it read.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_startAnnounced) {
        m_startAnnounced = true;
        QMetaObject::invokeMethod(
            this, [this] { m_announcer->announce(m_shape1->accessibleName()); }, Qt::QueuedConnection);
    }
    QWidget::changeEvent(event);
}

void GridWindow::showEvent(QShowEvent *event)
{
    // Qt draws the focus ring only once the keyboard has moved the focus, and forgets that whenever a
    // window is shown; the start-up gives the focus to ">" by no key. So the window shows the ring from
    // the start, as after a Tab.
    setAttribute(Qt::WA_KeyboardFocusChange);
    QWidget::showEvent(event);
}

bool GridWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The check button lies over its four neighbours by a pixel, where a neighbour's ring would be hidden:
    // the button with the ring lies above the others while it has the focus, and the stacking of the
    // window's table comes back when the focus leaves it.
    if (event->type() == QEvent::FocusIn && testAttribute(Qt::WA_KeyboardFocusChange))
        static_cast<QWidget *>(watched)->raise();
    else if (event->type() == QEvent::FocusOut)
        stackControls();
    return QWidget::eventFilter(watched, event);
}

void GridWindow::connectControls()
{
    connect(m_command1, &QPushButton::clicked, this, [this] {
        m_game.MoveRight();
        moveCursor();
    });
    connect(m_command2, &QPushButton::clicked, this, [this] {
        m_game.MoveLeft();
        moveCursor();
    });
    connect(m_command3, &QPushButton::clicked, this, &GridWindow::check);
    connect(m_command4, &QPushButton::clicked, this, [this] {
        m_game.MoveDown();
        moveCursor();
    });
    connect(m_command5, &QPushButton::clicked, this, [this] {
        m_game.MoveUp();
        moveCursor();
    });
    connect(m_command6, &QPushButton::clicked, this, &GridWindow::newGame);
    connect(m_command7, &QPushButton::clicked, this, &EndProgram);
    connect(m_command8, &QPushButton::clicked, this, &GridWindow::showRecords);
    connect(m_command9, &QPushButton::clicked, this, &GridWindow::showAbout);
    connect(m_label2, &ClickableLabel::clicked, this, &GridWindow::showRecords);
}

void GridWindow::moveCursor()
{
    m_shape1->move(TwipsToPixels(m_game.CursorLeft()), TwipsToPixels(m_game.CursorTop()));
    m_shape1->setAccessibleName(cursorReading(m_game));
    m_shape31->setAccessibleDescription(m_shape1->accessibleName());
    // Also where the move changed nothing: the player hears that the cursor stands at the edge.
    m_announcer->announce(m_shape1->accessibleName());
}

void GridWindow::check()
{
    const CheckOutcome outcome = m_game.Check();
    m_label2->setText(m_game.AttemptsText());
    m_label2->setAccessibleName(attemptsCount(m_game));
    // A hit says its count as its "ok" box opens; but a "KK" box comes first, and waits for the player.
    if (!outcome.Hit || outcome.ShowKK)
        m_announcer->announce(attemptsReading(m_game));
    if (outcome.ShowKK)
        m_dialogs.ShowMessage(u"KK"_s);
    if (!outcome.Hit)
        return;
    // Said as the box opens, which itself says only "ok"; with the count, which a hit announces no other way.
    m_announcer->announce(u"Квадрат найден! "_s + attemptsReading(m_game));
    m_dialogs.ShowMessage(u"ok"_s);
    // Once the record stands in the records window the game is over, whether or not the log took it:
    // a refused save left open would let the same game be won and recorded again.
    if (AddRecord(m_records, m_dialogs, *m_command1, m_game.AttemptsText(), DetailLabel.toString(), m_game.HiddenCell())
        == RecordEntry::NotMade)
        return;
    disableControls();
}

void GridWindow::newGame()
{
    for (QPushButton *button : {m_command1, m_command2, m_command3, m_command4, m_command5})
        button->setEnabled(true);
    m_game.NewGame();
    // The cursor stays where it was and the count runs on: the player hears both.
    m_announcer->announce(u"Новая игра. "_s + m_shape1->accessibleName() + u". "_s + attemptsReading(m_game));
}

void GridWindow::disableControls()
{
    for (QPushButton *button : {m_command1, m_command2, m_command3, m_command4, m_command5})
        button->setEnabled(false);
}

void GridWindow::showRecords()
{
    m_records.show(this);
}

void GridWindow::showAbout()
{
    m_dialogs.ShowMessage(AboutText);
}
