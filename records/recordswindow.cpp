#include "recordswindow.h"

#include "exacttextbox.h"
#include "fixedwindow.h"
#include "twips.h"

#include <QCloseEvent>

using namespace Qt::StringLiterals;

RecordsWindow::RecordsWindow(const RecordsWindowSettings &settings) : QWidget(nullptr), m_text1(new ExactTextBox(this))
{
    setObjectName(u"Form2"_s);
    setWindowTitle(u"Рекорды"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    MakeFixedWindow(this, WindowKind::Tool, TwipsSize(settings.clientWidth, settings.clientHeight));

    m_text1->setObjectName(u"Text1"_s);
    m_text1->setGeometry(TwipsRect(0, 0, settings.textWidth, settings.textHeight));
    if (!settings.editable)
        m_text1->Lock();
}

void RecordsWindow::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    m_closed = event->isAccepted();
}
