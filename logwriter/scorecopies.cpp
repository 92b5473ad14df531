// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "logwriter/scorecopies.h"

#include "logwriter/filehandle.h"
#include "logwriter/fileio.h"
#include "logwriter/scorefolder.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <tuple>
#include <vector>

namespace LogWriter
{
namespace
{
struct CopyName {
    std::string name;
    std::string madeAt; // YYYYMMDD-HHMMSS
    unsigned long number = 0;
};

bool digits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Only names of exactly the copies' form: anything else in the folder is never removed.
std::optional<CopyName> copyName(std::string_view name)
{
    constexpr std::string_view Prefix = "rek-";
    constexpr std::string_view Suffix = ".log";
    if (name.size() < 25 || !name.starts_with(Prefix) || !name.ends_with(Suffix))
        return std::nullopt;
    const std::string_view stamp = name.substr(4, 15);
    const std::string_view number = name.substr(20, name.size() - 20 - Suffix.size());
    if (!digits(stamp.substr(0, 8)) || stamp[8] != '-' || !digits(stamp.substr(9)) || name[19] != '-' || !digits(number)
        || number[0] == '0' || number.size() > 9)
        return std::nullopt;
    return CopyName {std::string(name), std::string(stamp), std::stoul(std::string(number))};
}

std::string stampNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    ::localtime_r(&now, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

struct Found {
    CopyName name;
    off_t size = 0;
};

// The copies in the folder, newest first.
std::vector<Found> copiesIn(const ScoreFolder &folder)
{
    std::vector<Found> copies;
    FileHandle listing(::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    DIR *entries = listing.isOpen() ? ::fdopendir(listing.fd()) : nullptr;
    if (!entries)
        return copies;
    (void)listing.release();
    while (const dirent *entry = ::readdir(entries)) {
        struct stat status {
        };
        if (auto name = copyName(entry->d_name);
            name && ::fstatat(folder.fd(), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode))
            copies.push_back(Found {std::move(*name), status.st_size});
    }
    ::closedir(entries);
    std::sort(copies.begin(), copies.end(), [](const Found &a, const Found &b) {
        return std::tie(a.name.madeAt, a.name.number) > std::tie(b.name.madeAt, b.name.number);
    });
    return copies;
}

// Room for a copy of `length` bytes, made before it so that a run killed at any moment leaves no more
// copies than are kept: the oldest go until, with the new one, the newest KeptCopies are left within
// KeptBytes in all.
void makeRoom(const ScoreFolder &folder, const std::vector<Found> &copies, off_t length)
{
    off_t kept = length;
    for (std::size_t n = 0; n < copies.size(); ++n) {
        kept += copies[n].size;
        if (n + 1 >= std::size_t(ScoreCopies::KeptCopies) || kept > ScoreCopies::KeptBytes)
            ::unlinkat(folder.fd(), copies[n].name.name.c_str(), 0);
    }
}

// The number after the newest copy of the same second, so that the names tell the order of the copies
// also after the oldest of that second were removed.
unsigned long nextNumber(const std::vector<Found> &copies, const std::string &stamp)
{
    for (const Found &copy : copies) {
        if (copy.name.madeAt == stamp)
            return copy.name.number + 1;
    }
    return 1;
}
} // namespace

std::variant<std::string, Refused> ScoreCopies::Make(const ScoreFolder &folder, int fromFd, off_t offset, off_t length)
{
    const std::string stamp = stampNow();
    const std::vector<Found> copies = copiesIn(folder);
    const unsigned long first = nextNumber(copies, stamp);
    makeRoom(folder, copies, length);
    for (unsigned long number = first; number < first + 1000; ++number) {
        const std::string name = "rek-" + stamp + '-' + std::to_string(number) + ".log";
        FileHandle copy(
            ::openat(folder.fd(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
        if (!copy.isOpen() && errno == EEXIST)
            continue;
        if (!copy.isOpen())
            return Refused {Refusal::Io, errno};
        std::optional<int> error = CopyRange(fromFd, offset, length, copy.fd(), 0);
        if (!error && ::fdatasync(copy.fd()) != 0)
            error = errno;
        if (error) {
            ::unlinkat(folder.fd(), name.c_str(), 0);
            return Refused {Refusal::Io, *error};
        }
        return name;
    }
    return Refused {Refusal::Io, EEXIST};
}
} // namespace LogWriter
