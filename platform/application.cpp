// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/application.h"

#include "platform/focusringstyle.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyle>
#include <QTranslator>
#include <QWidget>

#include <csignal>

using namespace Qt::StringLiterals;

void SetUpApplication(QApplication &app, const QString &title, const QString &desktopFileId)
{
    QCoreApplication::setApplicationName(title);
    QGuiApplication::setDesktopFileName(desktopFileId);
    QGuiApplication::setApplicationDisplayName(QString());
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // The desktop's style, with a focus ring that stands out under any palette; set first, as a change
    // of style sets the desktop's palette and fonts anew.
    QApplication::setStyle(new FocusRingStyle(QApplication::style()->name()));
    // The layouts are measured for an 8-point interface font; the toolkit's own family is kept.
    QFont font = QApplication::font();
    font.setPointSize(8);
    QApplication::setFont(font);
    auto *translator = new QTranslator(&app);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (translator->load(QLocale(QLocale::Russian), u"qtbase"_s, u"_"_s, folder))
        QCoreApplication::installTranslator(translator);
    else
        qWarning("Qt's Russian translation qtbase_ru is not in %s: Qt's own buttons stay in English",
            qUtf8Printable(folder));
}

void IgnoreFileSizeSignal()
{
#ifdef SIGXFSZ
    // Where the platform defines no such signal, the function does nothing.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

void KeepAccessibilityBridgeOn()
{
    // Qt's own switch for this, read once the accessibility bus appears on the session bus.
    static constexpr char AlwaysOn[] = "QT_LINUX_ACCESSIBILITY_ALWAYS_ON";
    if (!qEnvironmentVariableIsSet(AlwaysOn))
        qputenv(AlwaysOn, "1");
}

void ShowMainWindow(QWidget *window, QWidget *firstControl)
{
    window->show();
    // Only a visible window can be activated, so show comes first.
    window->activateWindow();
    firstControl->setFocus(Qt::OtherFocusReason);
}
