#pragma once

#include <QRect>
#include <QString>

class QPushButton;
class QWidget;

// A command button as the windows lay them out: named, placed, never a default button, and spoken by a
// screen reader as `spoken`, or as its caption where the caption is a word.
QPushButton *MakeCommandButton(
    QWidget *parent, const QString &name, const QString &caption, QRect place, const QString &spoken = QString());
