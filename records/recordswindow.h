#pragma once

#include "recordswindowsettings.h"

#include <QWidget>

class ExactTextBox;

// Form2: the records log in one scrollable text box, Text1. A tool window of its own, destroyed with
// its text when the player closes it.
class RecordsWindow : public QWidget
{
public:
    explicit RecordsWindow(const RecordsWindowSettings &settings);

    ExactTextBox *Text1() const { return m_text1; }

    // Closed by the player: Qt destroys the window a moment later, but it is gone already.
    bool Closed() const { return m_closed; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    ExactTextBox *m_text1;
    bool m_closed = false;
};
