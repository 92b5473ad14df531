// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "records/recordswindow.h"

#include "platform/fixedwindow.h"
#include "platform/textview.h"
#include "platform/twips.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

RecordsWindow::RecordsWindow(const RecordsWindowSettings &settings) : QWidget(nullptr), m_text1(new TextView(this))
{
    setObjectName(u"Form2"_s);
    setWindowTitle(u"Рекорды"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    MakeFixedWindow(this, WindowKind::Tool, TwipsSize(settings.clientWidth, settings.clientHeight));

    m_text1->setObjectName(u"Text1"_s);
    m_text1->setAccessibleName(u"Рекорды"_s);
    m_text1->setGeometry(TwipsRect(0, 0, settings.textWidth, settings.textHeight));
    m_text1->installEventFilter(this);
    m_text1->viewport()->installEventFilter(this);
    if (!settings.editable)
        m_text1->setReadOnly(true);
    connect(
        m_text1, &TextView::contentsChanged, this, [this](qsizetype position, qsizetype removed, qsizetype inserted) {
            m_log.follow(position, removed, inserted);
        });
}

template<typename Change>
void RecordsWindow::change(Change &&apply)
{
    const bool modified = m_text1->isModified();
    std::forward<Change>(apply)();
    m_text1->clearUndoRedo();
    m_text1->setModified(modified);
}

void RecordsWindow::load(LoadedRecords loaded)
{
    change([&] { m_text1->setBytes(loaded.bytes); });
    m_log.loaded(std::move(loaded.known), m_text1->byteCount());
    m_text1->setModified(false);
}

void RecordsWindow::appendRecord(const QString &line)
{
    const qsizetype start = m_text1->byteCount();
    change([&] { m_text1->appendText(line); });
    // A record starts with its line end; the caret goes after it, to the record's first character.
    m_recordCaret = start + (line.startsWith(u"\r\n"_s) ? 2 : 0);
}

void RecordsWindow::showActive()
{
    m_keysToGame.clear();
    show();
    raise();
    activateWindow();
}

void RecordsWindow::showInactive(QWidget *game)
{
    // A window that the player has open already stays as it is.
    if (isVisible())
        return;
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    show();
    // Reset so that a later plain show() may activate the window as usual.
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    // X11's window managers keep the focus where it is; the other platforms do not read the attribute.
    if (QGuiApplication::platformName() != u"xcb"_s)
        m_keysToGame = game;
}

void RecordsWindow::showEnd()
{
    if (m_recordCaret) {
        // The caret stays there as the save puts others' records in before it.
        m_text1->setCaretPosition(std::min(*m_recordCaret, m_text1->byteCount()));
        m_recordCaret.reset();
    }
    QScrollBar *bar = m_text1->verticalScrollBar();
    bar->setValue(bar->maximum());
}

SavedRecords RecordsWindow::save(const LockWait &wait)
{
    m_saving = true;
    SavedRecords saved = m_log.save(
        m_text1->byteCount(), m_text1->isModified() ? Edited::Yes : Edited::No,
        [this](qsizetype from, qsizetype to) { return m_text1->bytes(from, to); }, wait);
    m_saving = false;
    if (saved.error)
        return saved;
    if (const auto *log = std::get_if<LogText>(&saved.shown)) {
        // The caret stays at the start of the record, which ends the log as it ends the box.
        const qsizetype fromEnd = m_text1->byteCount() - m_text1->caretPosition();
        change([&] { m_text1->setBytes(log->bytes); });
        m_text1->setCaretPosition(std::max<qsizetype>(0, m_text1->byteCount() - fromEnd));
        showEnd();
    }
    m_log.savedAs(m_text1->byteCount());
    m_text1->setModified(false);
    return saved;
}

bool RecordsWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (m_keysToGame && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick))
        m_keysToGame.clear();
    if (m_keysToGame && watched == m_text1 && (type == QEvent::KeyPress || type == QEvent::KeyRelease)) {
        // The control with the focus inside the game's window gets the key, or the window itself
        // when there is none.
        QWidget *target = m_keysToGame->focusWidget() ? m_keysToGame->focusWidget() : m_keysToGame.data();
        const std::unique_ptr<QEvent> forwarded(event->clone());
        QCoreApplication::sendEvent(target, forwarded.get());
        return true;
    }
    if (watched == m_text1 && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (plain && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
            // Shift+Tab may come as Backtab or as Tab with Shift; both move back, and only Tab
            // without Shift moves forward.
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

void RecordsWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape closes the window, as it closes a dialog; the text box leaves the key to it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void RecordsWindow::closeEvent(QCloseEvent *event)
{
    if (m_saving) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
    // Read after the base handler, which may still refuse the close.
    m_closed = event->isAccepted();
}
