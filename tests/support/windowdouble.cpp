// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "tests/support/windowdouble.h"

#include "platform/cp1251.h"

std::optional<FileError> WindowDouble::load()
{
    LoadedRecords loaded = LoadRecords();
    m_text = loaded.bytes;
    m_known = std::move(loaded.known);
    m_knownEnd = m_text.size();
    m_recordsStart = m_knownEnd;
    m_lastLineEnd = LastLineEnd::Shown;
    m_edited = Edited::No;
    return loaded.error;
}

void WindowDouble::append(const QString &record)
{
    m_text += Cp1251::Encode(record);
}

void WindowDouble::edit(const QByteArray &text)
{
    const QByteArray records = m_text.mid(m_recordsStart);
    m_text = text + records;
    m_knownEnd = text.size();
    m_recordsStart = text.size();
    m_edited = Edited::Yes;
}

SavedRecords WindowDouble::save(const LockWait &wait)
{
    WindowText text;
    text.edited = m_edited;
    text.lastLineEnd = m_lastLineEnd;
    text.records = m_text.mid(m_recordsStart);
    text.shownUnsaved = m_text.mid(m_knownEnd, m_recordsStart - m_knownEnd);
    text.before = [this] {
        return m_text.left(m_knownEnd);
    };
    SavedRecords saved = SaveRecords(m_known, text, wait);
    if (saved.error) {
        if (saved.unsaved == UnsavedFate::Kept)
            m_recordsStart = m_text.size();
        return saved;
    }
    if (const auto *log = std::get_if<LogText>(&saved.shown))
        m_text = log->bytes;
    m_knownEnd = m_text.size();
    m_recordsStart = m_knownEnd;
    m_lastLineEnd = LastLineEnd::LeftOut;
    m_edited = Edited::No;
    return saved;
}

std::optional<FileError> SaveWholeText(const QString &text)
{
    WindowDouble window;
    window.load();
    window.edit(Cp1251::Encode(text));
    return window.save().error;
}
