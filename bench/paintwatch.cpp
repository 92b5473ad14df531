// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "bench/paintwatch.h"

#include "bench/timing.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>

PaintWatch::PaintWatch()
{
    QCoreApplication::instance()->installEventFilter(this);
}

PaintWatch::~PaintWatch()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool PaintWatch::wait(int timeoutMs)
{
    const double end = Timing::NowMs() + timeoutMs;
    while (!m_painted && Timing::NowMs() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    // The filter sees the paint event before the paint; it is done once the event has been handled.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return m_painted;
}

bool PaintWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && watched->parent()
        && qobject_cast<QAbstractScrollArea *>(watched->parent()) != nullptr) {
        auto *box = static_cast<QAbstractScrollArea *>(watched->parent());
        if (watched == box->viewport())
            m_painted = true;
    }
    return false;
}
