// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "logwriter/runwriter.h"

#include "logwriter/carryout.h"
#include "logwriter/fileio.h"
#include "logwriter/scorefolder.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace LogWriter
{
namespace
{
// Room for the request's header lines beside its bytes.
constexpr std::size_t HeaderRoom = 4096;

// A caller that closed one of the standard descriptors would otherwise have the next file opened take
// its number: the answer would then be written into the log.
void openStandardDescriptors()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && ::open("/dev/null", O_RDWR) != fd)
            std::_Exit(1);
    }
}

// Whether the request's header announces more bytes than a log may hold: the request is then refused as
// too large, not as one that does not parse, though its bytes were not read to their end.
bool announcesTooMany(std::string_view text)
{
    for (int line = 0; line < 3; ++line) {
        const auto end = text.find('\n');
        if (end == std::string_view::npos)
            return false;
        text.remove_prefix(end + 1);
    }
    const auto space = text.find(' ');
    const auto end = text.find('\n');
    if (space == std::string_view::npos || end == std::string_view::npos || space > end)
        return false;
    const std::string_view length = text.substr(space + 1, end - space - 1);
    if (length.empty() || length.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    return length.size() > 18 || std::stoll(std::string(length)) > MaxLogSize;
}

Answer answerTo(const std::variant<std::string, int> &input, const std::string &folderPath)
{
    Answer answer;
    answer.folder = folderPath.empty() ? std::string("rek") : folderPath;
    if (const int *error = std::get_if<int>(&input)) {
        answer.error = *error;
        answer.refusal = Refusal::BadRequest;
        return answer;
    }
    const std::string &text = std::get<std::string>(input);
    if (text.size() > std::size_t(MaxLogSize) + HeaderRoom || announcesTooMany(text)) {
        answer.refusal = Refusal::TooLarge;
        answer.error = EFBIG;
        return answer;
    }
    const auto request = ParseRequest(text);
    if (!request) {
        answer.refusal = Refusal::BadRequest;
        return answer;
    }
    const auto folder = ScoreFolder::Open(folderPath);
    if (const auto *refused = std::get_if<Refused>(&folder)) {
        answer.refusal = refused->reason;
        answer.error = refused->error;
        return answer;
    }
    return CarryOut(*request, std::get<ScoreFolder>(folder));
}
} // namespace

int RunWriter()
{
    openStandardDescriptors();
    ::clearenv();
    ::umask(002);
    // A caller's file size limit makes a write fail with EFBIG, which is answered, instead of a signal.
    ::signal(SIGXFSZ, SIG_IGN);
    // A caller gone before the answer: the request is carried out all the same.
    ::signal(SIGPIPE, SIG_IGN);

    const auto input = ReadStream(STDIN_FILENO, std::size_t(MaxLogSize) + HeaderRoom);
    const Answer answer = answerTo(input, ScoreFolder::PathOfThisProgram());
    (void)WriteStream(STDOUT_FILENO, FormatAnswer(answer));
    return 0;
}
} // namespace LogWriter
