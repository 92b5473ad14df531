// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "logwriter/scorefolder.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>

namespace LogWriter
{
namespace
{
std::string linkTarget(const std::string &link)
{
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(link.c_str(), target.data(), target.size());
    if (length <= 0)
        return std::string();
    target.resize(std::size_t(length));
    return target;
}
} // namespace

ScoreFolder::ScoreFolder(FileHandle folder, std::string path, uid_t owner, bool setGroupId)
    : m_folder(std::move(folder)), m_path(std::move(path)), m_owner(owner), m_setGroupId(setGroupId)
{
}

std::string ScoreFolder::PathOfThisProgram()
{
    const std::string program = linkTarget("/proc/self/exe");
    const auto slash = program.rfind('/');
    return program.empty() || program[0] != '/' || slash == std::string::npos ? std::string()
                                                                              : program.substr(0, slash) + "/rek";
}

std::variant<ScoreFolder, Refused> ScoreFolder::Open(const std::string &path)
{
    if (path.empty())
        return Refused {Refusal::Folder, ENOENT};
    FileHandle folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat status {
    };
    if (!folder.isOpen() || ::fstat(folder.fd(), &status) != 0)
        return Refused {Refusal::Folder, errno};
    const std::string real = linkTarget("/proc/self/fd/" + std::to_string(folder.fd()));
    const bool setGroupId = ::getegid() != ::getgid() || ::geteuid() != ::getuid();
    return ScoreFolder(std::move(folder), real.empty() ? path : real, status.st_uid, setGroupId);
}

std::variant<FileHandle, Refused> ScoreFolder::openFile(const char *name, Missing missing, mode_t mode) const
{
    // Looked at before it is opened, so that a device or a fifo of that name is never opened at all.
    struct stat before {
    };
    if (::fstatat(fd(), name, &before, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            return Refused {Refusal::Io, errno};
        if (missing == Missing::Allowed)
            return FileHandle();
        if (m_setGroupId)
            return Refused {Refusal::Owner, ENOENT};
        FileHandle created(::openat(fd(), name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (!created.isOpen())
            return Refused {Refusal::Io, errno};
        return created;
    }
    if (!S_ISREG(before.st_mode))
        return Refused {Refusal::NotPlainFile, 0};
    if (m_setGroupId && before.st_uid != m_owner)
        return Refused {Refusal::Owner, EPERM};
    FileHandle file(::openat(fd(), name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.isOpen())
        return Refused {errno == ELOOP || errno == EISDIR ? Refusal::NotPlainFile : Refusal::Io, errno};
    struct stat status {
    };
    if (::fstat(file.fd(), &status) != 0)
        return Refused {Refusal::Io, errno};
    if (!S_ISREG(status.st_mode) || status.st_ino != before.st_ino || status.st_dev != before.st_dev)
        return Refused {Refusal::NotPlainFile, 0};
    if (m_setGroupId && status.st_uid != m_owner)
        return Refused {Refusal::Owner, EPERM};
    return file;
}
} // namespace LogWriter
