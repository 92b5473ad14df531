// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "tests/support/windowdouble.h"

#include "platform/cp1251.h"

std::optional<FileError> WindowDouble::load()
{
    LoadedRecords loaded = LoadRecords();
    m_text = loaded.bytes;
    m_log.loaded(std::move(loaded.known), m_text.size());
    m_edited = Edited::No;
    return loaded.error;
}

void WindowDouble::append(const QString &record)
{
    const QByteArray bytes = Cp1251::Encode(record);
    m_log.follow(m_text.size(), 0, bytes.size());
    m_text += bytes;
}

void WindowDouble::edit(const QByteArray &text)
{
    m_log.follow(0, m_text.size(), text.size());
    m_text = text;
    m_edited = Edited::Yes;
}

SavedRecords WindowDouble::save(const LockWait &wait)
{
    SavedRecords saved = m_log.save(
        m_text.size(), m_edited, [this](qsizetype from, qsizetype to) { return m_text.mid(from, to - from); }, wait);
    if (saved.error)
        return saved;
    if (const auto *log = std::get_if<LogText>(&saved.shown))
        m_text = log->bytes;
    m_log.savedAs(m_text.size());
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
