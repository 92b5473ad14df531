// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

// Whether a modal box of another window than the control's own is open, so that the control must not act.
// Qt keeps the mouse and the keyboard from such a control, but not a press through the accessibility
// layer (a screen reader's, voice control's or a switch's), which reaches the control directly.
bool HeldByModalBox(const QWidget *control);
