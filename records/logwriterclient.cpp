// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "records/logwriterclient.h"

#include "platform/appfolder.h"
#include "platform/runprogram.h"
#include "platform/systemreason.h"

#include <cerrno>

using namespace Qt::StringLiterals;

QString LogWriterPath()
{
    return PathIn(AppFolder(), QString::fromLatin1(LogWriter::ProgramName));
}

std::variant<LogWriter::Answer, FileError> AskLogWriter(const LogWriter::Request &request, const LockWait &wait)
{
    const QString program = LogWriterPath();
    const std::string header = LogWriter::FormatRequestHeader(request);
    QList<QByteArrayView> input {QByteArrayView(header.data(), qsizetype(header.size()))};
    for (const std::string_view piece : request.bytes)
        input.append(QByteArrayView(piece.data(), qsizetype(piece.size())));
    for (int attempt = 1;; ++attempt) {
        auto ran = RunProgram(program, input, wait);
        if (const auto *failure = std::get_if<RunFailure>(&ran)) {
            if (failure->kind == RunFailure::Kind::NotStarted) {
                if (failure->error == ENOENT)
                    return FileError {program,
                        u"Нет программы, которая записывает файл рекордов. Переустановите игру или обратитесь к "
                        u"администратору."_s};
                return FileError {program,
                    u"Не удалось запустить программу, которая записывает файл рекордов: "_s
                        + SystemReason(failure->error)};
            }
        }
        // Killed, stopped at the limit, or ended with nothing said: asked once more.
        if (std::holds_alternative<RunFailure>(ran) || std::get<QByteArray>(ran).isEmpty()) {
            if (attempt == 2)
                return FileError {program, u"Программа, которая записывает файл рекордов, не ответила."_s};
            continue;
        }
        const QByteArray &output = std::get<QByteArray>(ran);
        if (auto answer = LogWriter::ParseAnswer(std::string_view(output.constData(), std::size_t(output.size()))))
            return *std::move(answer);
        return FileError {program, u"Программа, которая записывает файл рекордов, ответила непонятно."_s};
    }
}
