// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
// rek_logplayer FOLDER: one player's records window on the log of the application folder FOLDER, driven
// one command a line on the standard input, in a process that a test starts as that player (through
// runuser), so that each player's saves run with the player's own rights and data folder, through the
// writer beside the games. Each command is answered with one line: "ok", "ok COPY..." after a save for
// which the writer made copies in the score folder, or "error REASON". The window's text lives in the
// process, as a records window's does, for as long as it runs.
//
//   load             creates the window: the log's text as LoadRecords gives it
//   win NAME         a record for NAME added at the end of the text and saved, as AddRecord does
//   edit FROM TO     the player changes FROM to TO in the box (the next save writes the whole text);
//                    both percent-encoded UTF-8, so that they may hold spaces and line ends
//   poke OFFSET CHAR the log's byte at OFFSET overwritten in place, as a player's editor would try it
//   text             the window's text, in Windows-1251 and hex
//   unsaved          the file where this player's records of failed saves wait

#include "platform/appfolder.h"
#include "platform/cp1251.h"
#include "records/recordline.h"
#include "records/recordsfile.h"
#include "records/recordspath.h"
#include "records/unsavedrecords.h"
#include "tests/support/windowdouble.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cstdio>
#include <iostream>
#include <string>

using namespace Qt::StringLiterals;

namespace
{
class Window
{
public:
    QString load()
    {
        if (const auto error = m_window.load())
            return u"error "_s + error->reason;
        return u"ok"_s;
    }

    QString win(const QString &name)
    {
        m_window.append(RecordLine(name, u"1"_s, u" Квадрат: "_s, 1));
        const SavedRecords saved = m_window.save();
        if (saved.error)
            return u"error "_s + saved.error->reason;
        QString answer = u"ok"_s;
        for (const WriterCopy &copy : saved.copies)
            answer += u' ' + copy.path;
        return answer;
    }

    QString edit(const QString &from, const QString &to)
    {
        const QByteArray was = Cp1251::Encode(from);
        if (!m_window.text().contains(was))
            return u"error no "_s + from;
        m_window.edit(QByteArray(m_window.text()).replace(was, Cp1251::Encode(to)));
        return u"ok"_s;
    }

    static QString poke(qint64 offset, char byte)
    {
        QFile log(RecordsPath());
        if (!log.open(QIODevice::ReadWrite) || !log.seek(offset) || !log.putChar(byte))
            return u"error "_s + log.errorString();
        return u"ok"_s;
    }

    QString text() const { return u"ok "_s + QString::fromLatin1(m_window.text().toHex()); }

private:
    WindowDouble m_window;
};
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: rek_logplayer FOLDER\n");
        return 2;
    }
    OverrideAppFolder(args[1]);
    Window window;
    std::string line;
    while (std::getline(std::cin, line)) {
        const QStringList words = QString::fromUtf8(line).split(u' ');
        QString answer = u"error unknown command"_s;
        if (words.value(0) == u"load"_s)
            answer = window.load();
        else if (words.value(0) == u"win"_s && words.size() == 2)
            answer = window.win(words[1]);
        else if (words.value(0) == u"edit"_s && words.size() == 3)
            answer = window.edit(QString::fromUtf8(QByteArray::fromPercentEncoding(words[1].toLatin1())),
                QString::fromUtf8(QByteArray::fromPercentEncoding(words[2].toLatin1())));
        else if (words.value(0) == u"poke"_s && words.size() == 3 && words[2].size() == 1)
            answer = Window::poke(words[1].toLongLong(), char(words[2][0].toLatin1()));
        else if (words.value(0) == u"text"_s)
            answer = window.text();
        else if (words.value(0) == u"unsaved"_s)
            answer = u"ok "_s + UnsavedRecords::Path();
        std::cout << answer.toStdString() << std::endl;
    }
    return 0;
}
