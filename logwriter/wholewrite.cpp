// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "logwriter/wholewrite.h"

#include "logwriter/currentlog.h"
#include "logwriter/fileio.h"
#include "logwriter/requestinput.h"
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
std::optional<Refused> fill(int spare, const NewContent &content)
{
    if (content.keptLength > 0) {
        if (auto error = CopyRange(content.keptFrom, content.keptOffset, content.keptLength, spare, 0))
            return Refused {Refusal::Io, *error};
    }
    if (auto refused = content.bytes->writeTo(spare, content.keptLength))
        return refused;
    if (::ftruncate(spare, content.keptLength + off_t(content.bytes->size())) != 0)
        return Refused {Refusal::Io, errno};
    // The disk starts on it now, while the caller reads the digest back and makes its copy; the sync
    // before the swap then waits only for what is left.
    ::sync_file_range(spare, 0, 0, SYNC_FILE_RANGE_WRITE);
    return std::nullopt;
}
} // namespace

std::variant<FileHandle, Refused> FillSpare(const ScoreFolder &folder, const NewContent &content)
{
    auto opened = folder.openFile(SpareName, Missing::Create, 0664);
    if (auto *refused = std::get_if<Refused>(&opened))
        return *refused;
    FileHandle spare = std::move(std::get<FileHandle>(opened));
    if (auto refused = fill(spare.fd(), content))
        return *refused;
    return spare;
}

std::optional<Refused> PutSpareInPlace(const ScoreFolder &folder, int spare, bool logExists)
{
    if (::fdatasync(spare) != 0)
        return Refused {Refusal::Io, errno};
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
    return std::nullopt;
}
} // namespace LogWriter
