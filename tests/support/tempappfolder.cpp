// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "tests/support/tempappfolder.h"

#include "logwriter/protocol.h"
#include "platform/appfolder.h"
#include "records/unsavedrecords.h"
#include "tests/support/filecontent.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{
// The records that failed saves keep go to the test's own data folder, which starts empty for every
// fixture.
void clearDataFolder()
{
    QStandardPaths::setTestModeEnabled(true);
    QDir(QFileInfo(UnsavedRecords::Path()).path()).removeRecursively();
}
} // namespace

QString BuiltLogWriter()
{
    return QStringLiteral(LOG_WRITER_PROGRAM);
}

bool PutLogWriter(const QString &folder)
{
    const QString built = BuiltLogWriter();
    const QString placed = folder + u'/' + QString::fromLatin1(LogWriter::ProgramName);
    if (::link(QFile::encodeName(built).constData(), QFile::encodeName(placed).constData()) == 0)
        return true;
    return QFile::copy(built, placed);
}

TempAppFolder::TempAppFolder(const QByteArray &content, Log log) : m_home(qgetenv("HOME"))
{
    // A home of the fixture's own, so that tests that run at once never share a data folder.
    QDir(m_dir.path()).mkdir(u"home"_s);
    qputenv("HOME", QFile::encodeName(m_dir.path() + u"/home"_s));
    clearDataFolder();
    OverrideAppFolder(m_dir.path());
    // A test run as another account may not reach the built writer: it then has none, and says so
    // where it saves.
    PutLogWriter(m_dir.path());
    if (log != Log::NoFolder)
        QDir(m_dir.path()).mkdir(u"rek"_s);
    if (log == Log::Present)
        writeLog(content);
}

TempAppFolder::~TempAppFolder()
{
    // Give read-only fixtures their write bits back so that the folder can be removed.
    QFile::setPermissions(m_dir.path() + u"/rek"_s, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(logPath(), QFile::ReadOwner | QFile::WriteOwner);
    OverrideAppFolder(QString());
    qputenv("HOME", m_home);
}

QStringList TempAppFolder::copies() const
{
    QDir folder(m_dir.path() + u"/rek"_s);
    QStringList copies;
    for (const QString &name : folder.entryList({u"rek-*.log"_s}, QDir::Files, QDir::Name))
        copies.append(folder.filePath(name));
    return copies;
}

QByteArray TempAppFolder::unsavedBytes()
{
    return ContentOf(UnsavedRecords::Path());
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
