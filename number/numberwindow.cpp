// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "number/numberwindow.h"

#include "number/numbericon.h"
#include "platform/announcer.h"
#include "platform/commandbutton.h"
#include "platform/endprogram.h"
#include "platform/fixedwindow.h"
#include "platform/focusvisiblelineedit.h"
#include "platform/textview.h"
#include "platform/twips.h"
#include "records/addrecord.h"
#include "records/recordswindowholder.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

// The title in double quotes, a line break after "мой ", and a line end at the close.
const QString NumberWindow::StartText
    = u"Игра \"Зирмель\"Автор - Dravik. Посетите мой \r\nсайт http://www.example.com\r\n"_s;

namespace
{
QLabel *makeLabel(QWidget *parent, const QString &name, const QString &caption, QRect place)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setGeometry(place);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setAccessibleName(caption);
    return label;
}
} // namespace

NumberWindow::NumberWindow(Clock &clock, RandomSource &random, Dialogs &dialogs, RecordsWindowHolder &records)
    : QWidget(nullptr), m_dialogs(dialogs), m_records(records), m_game(StartText, clock, random)
{
    setObjectName(u"Form1"_s);
    setWindowTitle(u"Falderon 2.1"_s);
    setWindowIcon(NumberIcon());
    MakeFixedWindow(this, WindowKind::Main, TwipsSize(4680, 2520));

    // Shown before its controls are made, so that the window manager maps and frames the window while the
    // transcript box, the program's first text, loads the system's fonts (some 10 ms). Nothing is painted
    // before the event loop runs: the first paint holds every control. Controls made in a shown window
    // are shown one by one.
    show();
    createControls();
    for (QWidget *control : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        control->show();
    // The answer to a guess and the new count, spoken at once while the focus stays on "ОК"; never shown.
    m_announcer = new Announcer(this);
    connectControls();

    // Load: the first draw, and nothing else.
    m_game.DrawSecretNumber();
}

QWidget *NumberWindow::firstControl() const
{
    return m_text2;
}

void NumberWindow::createControls()
{
    // Labels first, so that they lie beneath the buttons and boxes; Label2 above Label1.
    m_label1 = makeLabel(this, u"Label1"_s, u"Попыток :"_s, TwipsRect(3000, 1680, 855, 255));
    m_label2 = makeLabel(this, u"Label2"_s, m_game.AttemptsText(), TwipsRect(3840, 1680, 735, 255));
    // The caption labels the count for a screen reader, which reads the row "Попыток : 3" once.
    m_label1->setBuddy(m_label2);

    m_text1 = new TextView(this);
    m_text1->setObjectName(u"Text1"_s);
    m_text1->setGeometry(TwipsRect(120, 120, 4455, 1455));
    m_text1->setReadOnly(true);
    // Not a stop of the Tab key, so that the focus starts in the input box; a click still selects in it.
    m_text1->setFocusPolicy(Qt::ClickFocus);
    m_text1->setText(m_game.Transcript());

    m_text2 = new FocusVisibleLineEdit(this);
    m_text2->setObjectName(u"Text2"_s);
    m_text2->setGeometry(TwipsRect(120, 1680, 2175, 375));
    QPalette green = m_text2->palette();
    green.setColor(QPalette::Base, QColor(0, 192, 0));
    // The text on the fixed green stays the dark text of Qt's light palette, also in a dark theme.
    green.setColor(QPalette::Text, Qt::black);
    m_text2->setPalette(green);

    m_command1 = MakeCommandButton(this, u"Command1"_s, u"ОК"_s, TwipsRect(2400, 1680, 495, 375));
    m_command2 = MakeCommandButton(this, u"Command2"_s, u"Новая игра"_s, TwipsRect(120, 2160, 1215, 255));
    m_command3 = MakeCommandButton(this, u"Command3"_s, u"Рекорды"_s, TwipsRect(1440, 2160, 1215, 255));
    m_command4 = MakeCommandButton(this, u"Command4"_s, u"Выход"_s, TwipsRect(2760, 2160, 1215, 255));

    // What a screen reader speaks: the buttons and the labels go by their captions, the text boxes by
    // what they are.
    m_text1->setAccessibleName(u"Ход игры"_s);
    m_text2->setAccessibleName(u"Ваше число"_s);
    showAttempts();

    setTabOrder(m_text1, m_text2);
    setTabOrder(m_text2, m_command1);
    setTabOrder(m_command1, m_command2);
    setTabOrder(m_command2, m_command3);
    setTabOrder(m_command3, m_command4);
}

void NumberWindow::connectControls()
{
    connect(m_command1, &QPushButton::clicked, this, &NumberWindow::guess);
    connect(m_command2, &QPushButton::clicked, this, &NumberWindow::newGame);
    connect(m_command3, &QPushButton::clicked, this, [this] { m_records.show(this); });
    connect(m_command4, &QPushButton::clicked, this, &EndProgram);
}

void NumberWindow::guess()
{
    const auto [outcome, answer] = m_game.Guess(m_text2->text());
    m_text1->setText(m_game.Transcript());
    // The record carries the guesses before the winning one: the counter is raised only afterwards.
    if (outcome == GuessOutcome::Hit) {
        // The player hears the win before the name prompt opens.
        m_announcer->announce(answer);
        if (AddRecord(
                m_records, m_dialogs, *m_command1, m_game.AttemptsText(), DetailLabel.toString(), m_game.SecretNumber())
            != RecordEntry::Saved)
            return;
    }
    m_text1->setCaretPosition(m_text1->byteCount());
    m_text2->setText(QString());
    m_game.CountGuess();
    showAttempts();
    // After a win the record, just announced, is the last thing said: it carries the count.
    if (outcome != GuessOutcome::Hit)
        m_announcer->announce(answer + u' ' + attemptsReading());
}

void NumberWindow::newGame()
{
    m_game.NewGame();
    m_text1->setText(m_game.Transcript());
    showAttempts();
    m_command1->setEnabled(true);
    m_announcer->announce(u"Новая игра. "_s + attemptsReading());
}

void NumberWindow::showAttempts()
{
    m_label2->setText(m_game.AttemptsText());
    m_label2->setAccessibleName(m_game.AttemptsText());
}

QString NumberWindow::attemptsReading() const
{
    // The counter row as a screen reader reads it, caption and count.
    return m_label1->text() + u' ' + m_game.AttemptsText();
}
