// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "tests/support/programwindows.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <chrono>

std::optional<int> RunEventLoop()
{
    bool ranOut = false;
    QTimer watchdog; // dies with the call, so that it cannot end a later loop
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&ranOut] {
        ranOut = true;
        QCoreApplication::exit(1);
    });
    watchdog.start(std::chrono::minutes(1));
    const int code = QApplication::exec();
    if (ranOut)
        return std::nullopt;
    return code;
}

ClosedInTurn CloseInTurn(QWidget &first, QWidget &second)
{
    ClosedInTurn seen;
    // Qt decides whether a window was the program's last one while it closes it, and then leaves the
    // event loop; the count of that signal says which close it took for the last.
    int lastClosed = 0;
    QObject context; // takes the queued calls and the connection with it
    QObject::connect(qApp, &QGuiApplication::lastWindowClosed, &context, [&lastClosed] { ++lastClosed; });
    const QPointer<QWidget> then(&second);
    QTimer::singleShot(0, &context, [&] {
        first.close();
        const bool endedWithFirst = lastClosed > 0;
        QTimer::singleShot(0, &context, [&, endedWithFirst] {
            seen.ranOnAfterFirst = !endedWithFirst && then && then->isVisible();
            if (then)
                then->close();
            seen.endedWithSecond = !endedWithFirst && lastClosed == 1;
        });
    });
    const std::optional<int> code = RunEventLoop();
    seen.endedWithSecond = seen.endedWithSecond && code == 0;
    return seen;
}

QString FixedWindowFault(const QWidget &window, WindowKind kind, QSize size)
{
    const auto text = [](QSize s) {
        return QStringLiteral("%1 x %2").arg(s.width()).arg(s.height());
    };
    if (window.size() != size)
        return QStringLiteral("the size is %1, not %2").arg(text(window.size()), text(size));
    if (window.minimumSize() != size || window.maximumSize() != size)
        return QStringLiteral("the player can resize it from %1 to %2")
            .arg(text(window.minimumSize()), text(window.maximumSize()));
    QWidget fixed;
    MakeFixedWindow(&fixed, kind, size);
    if (window.windowFlags() != fixed.windowFlags())
        return QStringLiteral("it asks the window system for 0x%1, a fixed window of its kind for 0x%2")
            .arg(int(window.windowFlags()), 0, 16)
            .arg(int(fixed.windowFlags()), 0, 16);
    return QString();
}
