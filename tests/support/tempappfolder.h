// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The log writer as it was built.
QString BuiltLogWriter();
// The built log writer, for a folder that holds it beside the programs of a test: hard-linked where the
// file system allows it, else copied, with its mode. False when it could not be put there.
bool PutLogWriter(const QString &folder);

// A temporary application folder for one test: AppFolder() names it while the object lives, it holds
// the log's writer and rek/rek.log with the content the test gives (or no log, or no rek folder at all).
// HOME names a home in it meanwhile, so that the test's data folder, where the records of failed saves
// wait, starts empty and is the test's own.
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
    // The copies that the writer made in the score folder, oldest first.
    QStringList copies() const;
    // The records that failed saves keep for the next one, or "<unreadable>".
    static QByteArray unsavedBytes();

private:
    QTemporaryDir m_dir;
    QByteArray m_home;
};
