// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "tests/support/tempappfolder.h"

#include "platform/appfolder.h"
#include "records/logcopies.h"
#include "tests/support/filecontent.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace
{
// The copies that saves keep go to the test's own data folder, which starts empty for every fixture.
void clearCopies()
{
    QStandardPaths::setTestModeEnabled(true);
    QDir(LogCopies::Folder()).removeRecursively();
}
} // namespace

TempAppFolder::TempAppFolder(const QByteArray &content, Log log)
{
    clearCopies();
    OverrideAppFolder(m_dir.path());
    if (log != Log::NoFolder)
        QDir(m_dir.path()).mkdir(u"rek"_s);
    if (log == Log::Present)
        writeLog(content);
}

TempAppFolder::~TempAppFolder()
{
    // Give read-only fixtures their write bits back so that the folder can be removed.
    QFile::setPermissions(logPath(), QFile::ReadOwner | QFile::WriteOwner);
    OverrideAppFolder(QString());
    clearCopies();
}

QStringList TempAppFolder::copies()
{
    QDir folder(LogCopies::Folder());
    QStringList copies;
    for (const QString &name : folder.entryList(QDir::Files, QDir::Name))
        copies.append(folder.filePath(name));
    return copies;
}

QString TempAppFolder::logPath() const
{
    return m_dir.path() + u"/rek/rek.log"_s;
}

QByteArray TempAppFolder::logBytes() const
{
    return ContentOf(logPath());
}

void TempAppFolder::writeLog(const QByteArray &content) const
{
    QFile file(logPath());
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(content);
}

bool TempAppFolder::logExists() const
{
    return QFile::exists(logPath());
}
