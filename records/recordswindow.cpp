// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "records/recordswindow.h"

#include "platform/exacttextbox.h"
#include "platform/fixedwindow.h"
#include "platform/twips.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextDocument>

#include <utility>

using namespace Qt::StringLiterals;

RecordsWindow::RecordsWindow(const RecordsWindowSettings &settings) : QWidget(nullptr), m_text1(new ExactTextBox(this))
{
    setObjectName(u"Form2"_s);
    setWindowTitle(u"Рекорды"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    MakeFixedWindow(this, WindowKind::Tool, TwipsSize(settings.clientWidth, settings.clientHeight));

    m_text1->setObjectName(u"Text1"_s);
    m_text1->setAccessibleName(u"Рекорды"_s);
    m_text1->setGeometry(TwipsRect(0, 0, settings.textWidth, settings.textHeight));
    // Tab moves on, as in any other control, also when the box is the window's only stop; a tab
    // character still comes in by paste.
    m_text1->setTabChangesFocus(true);
    m_text1->installEventFilter(this);
    if (!settings.editable)
        m_text1->lock();
    // Every edit of the player's pushes a step onto the undo history; the program's own edits are guarded.
    connect(m_text1->document(), &QTextDocument::undoCommandAdded, this, [this] {
        if (!m_changing)
            m_edited = true;
    });
}

template<typename Change>
void RecordsWindow::change(Change &&apply)
{
    m_changing = true;
    std::forward<Change>(apply)();
    m_changing = false;
    m_text1->document()->clearUndoRedoStacks();
}

void RecordsWindow::load(LoadedRecords loaded)
{
    change([&] { m_text1->setText(std::move(loaded.text)); });
    m_known = loaded.known;
    m_knownEnd = m_text1->documentEnd();
    m_lastRecordStart = m_knownEnd;
    m_edited = false;
}

void RecordsWindow::appendRecord(const QString &line)
{
    change([&] {
        m_lastRecordStart = m_text1->documentEnd();
        m_text1->appendText(line);
    });
    m_lastRecordLength = line.size();
}

void RecordsWindow::showEnd()
{
    QScrollBar *bar = m_text1->verticalScrollBar();
    bar->setValue(bar->maximum());
}

SavedRecords RecordsWindow::save(const LockWait &wait)
{
    RecordsText text;
    if (!m_edited)
        text.added = m_text1->textFrom(m_knownEnd);
    text.whole = [this] {
        return m_text1->text();
    };
    text.lastRecordLength = m_lastRecordLength;

    m_saving = true;
    SavedRecords saved = SaveRecords(m_known, text, wait);
    m_saving = false;
    if (!saved.written)
        return saved;
    if (!saved.grown.isEmpty()) {
        change([&] { m_text1->insertText(m_edited ? m_lastRecordStart : m_knownEnd, saved.grown); });
        showEnd();
    }
    m_knownEnd = m_text1->documentEnd();
    m_lastRecordStart = m_knownEnd;
    m_edited = false;
    return saved;
}

bool RecordsWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_text1 && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (plain && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
            focusNextPrevChild(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void RecordsWindow::closeEvent(QCloseEvent *event)
{
    if (m_saving) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
    m_closed = event->isAccepted();
}
