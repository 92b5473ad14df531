// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A temporary application folder for one test: AppFolder() names it while the object lives, and it
// holds rek/rek.log with the content the test gives (or no log, or no rek folder at all). The copies that
// saves keep of the log go to an empty data folder of the test's own.
class TempAppFolder
{
public:
    enum class Log { Present, NoFile, NoFolder };

    explicit TempAppFolder(const QByteArray &content = QByteArray(), Log log = Log::Present);
    ~TempAppFolder();

    QString path() const { return m_dir.path(); }
    QString logPath() const;
    // The log's bytes, or "<unreadable>" when there is none to read.
    QByteArray logBytes() const;
    void writeLog(const QByteArray &content) const;
    bool logExists() const;
    // Every file in the data folder where saves keep copies of the log: the copies and any append note.
    static QStringList copies();

private:
    QTemporaryDir m_dir;
};
