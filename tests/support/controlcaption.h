// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QWidget;

// What is wrong with how a control of a main window presents itself, or nothing: a button shows the
// caption and is no default button, a label shows it and takes no focus, any other control has none;
// and a screen reader announces the control by the spoken name.
QString CaptionFault(QWidget *control, const QString &caption, const QString &spoken);
