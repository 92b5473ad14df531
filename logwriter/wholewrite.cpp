// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "logwriter/wholewrite.h"

#include "logwriter/currentlog.h"
#include "logwriter/fileio.h"
#include "logwriter/scorefolder.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace LogWriter
{
namespace
{
constexpr const char *SpareName = "rek.next";

// Written over what the spare holds and then cut to length: overwriting the old log's blocks costs less
// than freeing them and taking new ones.
std::optional<int> fill(int spare, const NewContent &content)
{
    if (content.keptLength > 0) {
        if (auto error = CopyRange(content.keptFrom, content.keptOffset, content.keptLength, spare, 0))
            return error;
    }
    if (auto error = WriteAt(spare, content.bytes, content.keptLength))
        return error;
    if (::ftruncate(spare, content.keptLength + off_t(content.bytes.size())) != 0)
        return errno;
    if (::fdatasync(spare) != 0)
        return errno;
    return std::nullopt;
}
} // namespace

std::variant<FileHandle, Refused> WriteWhole(const ScoreFolder &folder, bool logExists, const NewContent &content)
{
    auto opened = folder.openFile(SpareName, Missing::Create, 0664);
    if (auto *refused = std::get_if<Refused>(&opened))
        return *refused;
    FileHandle spare = std::move(std::get<FileHandle>(opened));
    if (auto error = fill(spare.fd(), content))
        return Refused {Refusal::Io, *error};

    int swapped = -1;
    if (logExists) {
        swapped = ::renameat2(folder.fd(), SpareName, folder.fd(), LogFileName, RENAME_EXCHANGE);
        // A file system that cannot swap two names: the spare takes the log's name, the old log goes.
        if (swapped != 0 && errno != EINVAL)
            return Refused {Refusal::Io, errno};
    }
    if (swapped != 0 && ::renameat(folder.fd(), SpareName, folder.fd(), LogFileName) != 0)
        return Refused {Refusal::Io, errno};
    // The new log stands whether the folder's sync fails or not: the answer must then say written.
    ::fsync(folder.fd());
    return spare;
}
} // namespace LogWriter
