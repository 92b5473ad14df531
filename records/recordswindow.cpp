// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "records/recordswindow.h"

#include "platform/cp1251.h"
#include "platform/exacttextbox.h"
#include "platform/fixedwindow.h"
#include "platform/twips.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextDocument>

#include <memory>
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
    m_text1->viewport()->installEventFilter(this);
    if (!settings.editable)
        m_text1->lock();
}

template<typename Change>
void RecordsWindow::change(Change &&apply)
{
    QTextDocument *document = m_text1->document();
    const bool modified = document->isModified();
    std::forward<Change>(apply)();
    document->clearUndoRedoStacks();
    document->setModified(modified);
}

QByteArray RecordsWindow::bytes(int from, int to) const
{
    return Cp1251::Encode(m_text1->textBetween(from, to));
}

void RecordsWindow::knowTextAsSaved(LastLineEnd lastLineEnd)
{
    m_lastLineEnd = lastLineEnd;
    // Records appended at the end go after both positions.
    m_knownEnd = QTextCursor(m_text1->document());
    m_knownEnd.setPosition(m_text1->documentEnd());
    m_knownEnd.setKeepPositionOnInsert(true);
    m_recordsStart = m_knownEnd;
    m_text1->document()->setModified(false);
}

void RecordsWindow::load(LoadedRecords loaded)
{
    change([&] { m_text1->setText(std::move(loaded.text)); });
    m_known = std::move(loaded.known);
    knowTextAsSaved(LastLineEnd::Shown);
}

void RecordsWindow::appendRecord(const QString &line)
{
    change([&] { m_text1->appendText(line); });
}

void RecordsWindow::showInactive(QWidget *game)
{
    // A window that the player has open already stays as it is.
    if (isVisible())
        return;
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    show();
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    // X11's window managers keep the focus where it is; the other platforms do not read the attribute.
    if (QGuiApplication::platformName() != u"xcb"_s)
        m_keysToGame = game;
}

void RecordsWindow::showEnd()
{
    QScrollBar *bar = m_text1->verticalScrollBar();
    bar->setValue(bar->maximum());
}

SavedRecords RecordsWindow::save(const LockWait &wait)
{
    const int knownEnd = m_knownEnd.position();
    const int recordsStart = m_recordsStart.position();
    const int end = m_text1->documentEnd();
    WindowText text;
    text.edited = m_text1->document()->isModified() ? Edited::Yes : Edited::No;
    text.lastLineEnd = m_lastLineEnd;
    text.records = bytes(recordsStart, end);
    text.shownUnsaved = bytes(knownEnd, recordsStart);
    text.before = [this, knownEnd] {
        return bytes(0, knownEnd);
    };

    m_saving = true;
    SavedRecords saved = SaveRecords(m_known, text, wait);
    m_saving = false;
    if (saved.error) {
        // Kept in the unsaved file: the next save takes them from there.
        if (saved.unsaved == UnsavedFate::Kept)
            m_recordsStart.setPosition(end);
        return saved;
    }
    if (const auto *log = std::get_if<LogText>(&saved.shown)) {
        change([&] { m_text1->setText(log->text); });
        showEnd();
    }
    knowTextAsSaved(LastLineEnd::LeftOut);
    return saved;
}

bool RecordsWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (m_keysToGame && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick))
        m_keysToGame.clear();
    if (m_keysToGame && watched == m_text1 && (type == QEvent::KeyPress || type == QEvent::KeyRelease)) {
        QWidget *target = m_keysToGame->focusWidget() ? m_keysToGame->focusWidget() : m_keysToGame.data();
        const std::unique_ptr<QEvent> forwarded(event->clone());
        QCoreApplication::sendEvent(target, forwarded.get());
        return true;
    }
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

void RecordsWindow::changeEvent(QEvent *event)
{
    // Once the player has turned away from this window, coming back to it is the player's choice.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        m_keysToGame.clear();
    QWidget::changeEvent(event);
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
