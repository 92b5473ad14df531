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

    QString Path() const { return m_dir.path(); }
    QString LogPath() const;
    QByteArray LogBytes() const;
    void WriteLog(const QByteArray &content) const;
    bool LogExists() const;
    // Every file in the data folder where saves keep copies of the log: the copies and any append note.
    static QStringList Copies();

private:
    QTemporaryDir m_dir;
};
