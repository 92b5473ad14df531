// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

// Waits for the first paint of any text box's viewport (a scroll area's), wherever that box was made: the records
// window is created and shown inside one call, so the watch looks at every event of the application.
class PaintWatch : public QObject
{
    Q_OBJECT

public:
    PaintWatch();
    ~PaintWatch() override;

    // Runs the event loop until a text box has been painted, or the time is up; false then.
    bool wait(int timeoutMs = 120000);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_painted = false;
};
