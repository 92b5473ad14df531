// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
// The floor of start-up: a fixed Qt window with one button and one label, made the way the games make theirs
// but with nothing of their own, so that the start of tessmir and vorlek can be measured against it.

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(u"barewindow"_s);
    window.setFixedSize(225, 271);
    auto *button = new QPushButton(u"Новая игра"_s, &window);
    button->setGeometry(144, 192, 73, 25);
    auto *label = new QLabel(u"Попыток:"_s, &window);
    label->setGeometry(80, 192, 57, 17);
    window.show();
    return QApplication::exec();
}
