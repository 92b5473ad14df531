#include "application.h"
#include "messagedialogs.h"
#include "numbericon.h"
#include "numberwindow.h"
#include "recordswindowholder.h"
#include "splitmixgenerator.h"
#include "systemclock.h"

#include <QApplication>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    SetUpApplication(app, u"vorlek"_s, u"io.github.dravik.Vorlek"_s);
    QApplication::setWindowIcon(NumberIcon());

    SystemClock clock;
    SplitMixGenerator random;
    MessageDialogs dialogs;
    RecordsWindowHolder records(NumberWindow::RecordsSettings, dialogs);
    NumberWindow window(clock, random, records);
    dialogs.SetOwner(&window);
    ShowMainWindow(&window, window.FirstControl());
    return QApplication::exec();
}
