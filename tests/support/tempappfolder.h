#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A temporary application folder for one test: AppFolder() names it while the object lives, and it
// holds rek/rek.log with the content the test gives (or no log, or no rek folder at all).
class TempAppFolder
{
public:
    enum class Log { Present, NoFile, NoFolder };

    explicit TempAppFolder(const QByteArray &content = QByteArray(), Log log = Log::Present);
    ~TempAppFolder();

    QString Path() const { return m_dir.path(); }
    QString LogPath() const;
    QByteArray LogBytes() const;
    void WriteLog(const QByteArray &content) const;
    bool LogExists() const;

private:
    QTemporaryDir m_dir;
};
