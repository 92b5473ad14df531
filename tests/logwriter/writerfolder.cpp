// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "tests/logwriter/writerfolder.h"

#include "logwriter/logdigest.h"
#include "tests/logwriter/writerrun.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <QProcess>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

WriterFolder::WriterFolder()
{
    const QByteArray folder = QFile::encodeName(m_dir.path());
    m_valid = m_dir.isValid() && ::chmod(folder.constData(), 0755) == 0 && QDir(m_dir.path()).mkdir(u"rek"_s)
        && QFile::copy(QStringLiteral(WRITER_PROGRAM), program());
}

QString WriterFolder::program() const
{
    return m_dir.filePath(QString::fromLatin1(LogWriter::ProgramName.data(), qsizetype(LogWriter::ProgramName.size())));
}

QString WriterFolder::scoreFolder() const
{
    return m_dir.filePath(u"rek"_s);
}

QString WriterFolder::scoreFile(const QString &name) const
{
    return scoreFolder() + u'/' + name;
}

void WriterFolder::writeLog(const QByteArray &content) const
{
    QFile file(scoreFile(u"rek.log"_s));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(content);
}

QByteArray WriterFolder::log() const
{
    QFile file(scoreFile(u"rek.log"_s));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no log>");
}

std::optional<LogWriter::LogState> WriterFolder::logState() const
{
    struct stat status {
    };
    if (::stat(QFile::encodeName(scoreFile(u"rek.log"_s)).constData(), &status) != 0)
        return std::nullopt;
    const QByteArray bytes = log();
    return LogWriter::LogState {std::uint64_t(status.st_dev), std::uint64_t(status.st_ino),
        std::int64_t(status.st_size), LogWriter::LogDigest(std::string_view(bytes.constData(), bytes.size()))};
}

QStringList WriterFolder::copies() const
{
    return QDir(scoreFolder()).entryList({u"rek-*.log"_s}, QDir::Files, QDir::Name);
}

QByteArray WriterFolder::runRaw(const QByteArray &input, const QString &account) const
{
    WriterRun run(program(), input, m_dir.path(), account);
    return run.started() ? run.finish() : QByteArray("<not started>");
}

std::optional<LogWriter::Answer> WriterFolder::run(const LogWriter::Request &request, const QString &account) const
{
    const std::string text = LogWriter::FormatRequest(request);
    const QByteArray answer = runRaw(QByteArray(text.data(), qsizetype(text.size())), account);
    return LogWriter::ParseAnswer(std::string_view(answer.constData(), std::size_t(answer.size())));
}

LogWriter::Request WriterFolder::RequestFor(
    LogWriter::Operation operation, const std::optional<LogWriter::LogState> &known, const QByteArray &bytes)
{
    return LogWriter::Request {QRandomGenerator::global()->generate64(), known, operation,
        {std::string_view(bytes.constData(), std::size_t(bytes.size()))}};
}

bool WriterFolder::makeShared() const
{
    const group *games = ::getgrnam("games");
    if (!games)
        return false;
    const auto own = [games](const QString &path, mode_t mode) {
        const QByteArray name = QFile::encodeName(path);
        return ::chown(name.constData(), 0, games->gr_gid) == 0 && ::chmod(name.constData(), mode) == 0;
    };
    for (const char *name : {"rek.log", "rek.lock", "rek.next"}) {
        const int fd = ::open(
            QFile::encodeName(scoreFile(QString::fromLatin1(name))).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        ::close(fd);
    }
    return own(program(), 02755) && own(scoreFolder(), 0775) && own(scoreFile(u"rek.log"_s), 0664)
        && own(scoreFile(u"rek.lock"_s), 0660) && own(scoreFile(u"rek.next"_s), 0664);
}

bool WriterFolder::MakeAccount(const QString &name)
{
    if (::getpwnam(name.toLatin1().constData()))
        return true;
    return QProcess::execute(u"useradd"_s,
               {u"--system"_s, u"--no-create-home"_s, u"--home-dir"_s, u"/nonexistent"_s, u"--shell"_s,
                   u"/usr/sbin/nologin"_s, u"--user-group"_s, u"--comment"_s, u"tessmir-vorlek tests"_s, name})
        == 0;
}

bool WriterFolder::reachableBy(const QString &account) const
{
    return QProcess::execute(u"runuser"_s, {u"-u"_s, account, u"--"_s, u"test"_s, u"-x"_s, program()}) == 0;
}
