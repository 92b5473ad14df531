#include "application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QWidget>

using namespace Qt::StringLiterals;

void SetUpApplication(QApplication &app, const QString &title)
{
    QCoreApplication::setApplicationName(title);
    QGuiApplication::setApplicationDisplayName(QString());
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    auto *translator = new QTranslator(&app);
    if (translator->load(
            QLocale(QLocale::Russian), u"qtbase"_s, u"_"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}

void ShowMainWindow(QWidget *window, QWidget *firstControl)
{
    window->show();
    window->activateWindow();
    firstControl->setFocus(Qt::OtherFocusReason);
}
