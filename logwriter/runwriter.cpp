// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "logwriter/runwriter.h"

#include "logwriter/carryout.h"
#include "logwriter/fileio.h"
#include "logwriter/requestinput.h"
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
// A caller that closed one of the standard descriptors would otherwise have the next file opened take
// its number: the answer would then be written into the log.
void openStandardDescriptors()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && ::open("/dev/null", O_RDWR) != fd)
            std::_Exit(1);
    }
}

Answer answerTo(const std::string &folderPath)
{
    Answer answer;
    answer.folder = folderPath.empty() ? std::string("rek") : folderPath;
    auto refuse = [&answer](const Refused &refused) {
        answer.refusal = refused.reason;
        answer.error = refused.error;
        return answer;
    };
    auto received = ReceiveRequest(STDIN_FILENO);
    if (const auto *refused = std::get_if<Refused>(&received))
        return refuse(*refused);
    const auto folder = ScoreFolder::Open(folderPath);
    if (const auto *refused = std::get_if<Refused>(&folder))
        return refuse(*refused);
    ReceivedRequest &request = std::get<ReceivedRequest>(received);
    return CarryOut(request.header, request.body, std::get<ScoreFolder>(folder));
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

    const Answer answer = answerTo(ScoreFolder::PathOfThisProgram());
    (void)WriteStream(STDOUT_FILENO, FormatAnswer(answer));
    return 0;
}
} // namespace LogWriter
