// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "logwriter/protocol.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

// A copy of the writer in a temporary folder that every account can reach (mode 755), with its score
// folder `rek/` beside it, as in the games' folder.
class WriterFolder
{
public:
    WriterFolder();

    bool isValid() const { return m_valid; }

    // As root: the package's layout, the program root:games 2755, the score folder root:games 775 with
    // root's log 664, lock 660 and spare 664. The program then runs set-group-id for every account.
    bool makeShared() const;
    QString path() const { return m_dir.path(); }
    QString program() const;
    QString scoreFolder() const;
    QString scoreFile(const QString &name) const;

    void writeLog(const QByteArray &content) const;
    QByteArray log() const;
    // The log as a game that read it knows it; empty when there is none.
    std::optional<LogWriter::LogState> logState() const;
    // The names of the copies in the score folder, oldest first.
    QStringList copies() const;

    // The answer's text to one run of the writer on `input`, as `account` (empty: this process's).
    QByteArray runRaw(const QByteArray &input, const QString &account = {}) const;
    std::optional<LogWriter::Answer> run(const LogWriter::Request &request, const QString &account = {}) const;

    // A request as a game makes it, with a fresh id. It refers to `bytes`: keep them while it is used.
    static LogWriter::Request RequestFor(
        LogWriter::Operation operation, const std::optional<LogWriter::LogState> &known, const QByteArray &bytes);

    // Makes the system account `name`, of no group but its own, when it is missing (as root), marked as
    // the tests' own so that the fixture test_accounts removes it at the end of the tests.
    static bool MakeAccount(const QString &name);
    // Whether `account` can reach and run the copy of the writer: not when the temporary folder lies in
    // a folder that only this account may enter.
    bool reachableBy(const QString &account) const;

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
};
