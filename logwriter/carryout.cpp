// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "logwriter/carryout.h"

#include "logwriter/appendjournal.h"
#include "logwriter/currentlog.h"
#include "logwriter/fileio.h"
#include "logwriter/folderlock.h"
#include "logwriter/logdigest.h"
#include "logwriter/requestinput.h"
#include "logwriter/scorecopies.h"
#include "logwriter/scorefolder.h"
#include "logwriter/wholewrite.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace LogWriter
{
namespace
{
struct WrittenLog {
    LogState state;
    std::optional<CachedLog> cache;
    std::vector<Copy> copies;
};

using Result = std::variant<WrittenLog, Refused>;

// The log written, of `size` bytes and `digest`. Should its state not be had, the log stands all the
// same: the answer is still "written", with an identity that the game's next request cannot match, so
// that the game reads the log again.
WrittenLog written(int fd, std::int64_t size, std::uint64_t digest, std::vector<Copy> copies = {})
{
    const auto after = StateAfterWrite(fd, digest);
    if (const auto *log = std::get_if<LogAfterWrite>(&after))
        return WrittenLog {log->state, log->cache, std::move(copies)};
    return WrittenLog {LogState {0, 0, size, digest}, std::nullopt, std::move(copies)};
}

// The bytes at the log's end, with the journal note synced first. When the write or its sync fails, the
// log is cut back to where it was and the note cleared. When the cut fails, or the note cannot be
// cleared, the bytes stand or the note completes them at the next run, so that the request counts as
// written.
Result appendInPlace(
    const FolderLock &lock, WriterState &state, const CurrentLog &log, std::uint64_t id, std::string_view bytes)
{
    const LogState &before = *log.state;
    state.journal = JournalNote {id, before.device, before.inode, before.size, before.digest, std::string(bytes)};
    if (auto error = lock.write(state, Durability::Synced)) {
        state.journal.reset();
        return Refused {Refusal::Io, *error};
    }
    const int fd = log.file.fd();
    std::optional<int> error = WriteAt(fd, bytes, before.size);
    if (!error && ::fdatasync(fd) != 0)
        error = errno;
    const std::uint64_t digest = LogDigest(bytes, before.digest);
    if (!error) {
        state.journal.reset();
        return written(fd, before.size + std::int64_t(bytes.size()), digest);
    }
    if (::ftruncate(fd, before.size) == 0) {
        const JournalNote note = *state.journal;
        state.journal.reset();
        if (!lock.write(state, Durability::Synced))
            return Refused {Refusal::Io, *error};
        // The note stays in the lock file, and the next run completes the append: keep it there.
        state.journal = note;
    }
    return WrittenLog {
        LogState {before.device, before.inode, before.size + std::int64_t(bytes.size()), digest}, std::nullopt, {}};
}

// Where a trim cuts the log: just after the first CR LF from which the rest is at most `keep` bytes, or
// at its end when there is none; and the digest of the rest.
struct TrimPoint {
    off_t at = 0;
    std::uint64_t keptDigest = EmptyDigest;
};

std::variant<TrimPoint, int> trimPoint(int fd, off_t size, off_t keep)
{
    const off_t from = std::max<off_t>(0, size - keep - 2);
    const auto tail = ReadAt(fd, from, std::size_t(size - from));
    if (const int *error = std::get_if<int>(&tail))
        return *error;
    const std::string_view bytes = std::get<std::string>(tail);
    std::size_t cut = bytes.size();
    for (auto at = bytes.find("\r\n"); at != std::string_view::npos; at = bytes.find("\r\n", at + 1)) {
        if (size - (from + off_t(at) + 2) <= keep) {
            cut = at + 2;
            break;
        }
    }
    return TrimPoint {from + off_t(cut), LogDigest(bytes.substr(cut))};
}

// The log would pass the limit: its oldest whole lines go to a copy, and the log keeps its newest lines
// within half the limit, then the bytes.
Result trimAndAppend(const ScoreFolder &folder, const CurrentLog &log, RequestBody &body)
{
    const off_t size = log.state->size;
    const off_t keep = std::min<off_t>(MaxLogSize / 2, MaxLogSize - off_t(body.size()));
    const auto cut = trimPoint(log.file.fd(), size, keep);
    if (const int *error = std::get_if<int>(&cut))
        return Refused {Refusal::Io, *error};
    const off_t at = std::get<TrimPoint>(cut).at;

    const auto copy = ScoreCopies::Make(folder, log.file.fd(), 0, at);
    if (const auto *refused = std::get_if<Refused>(&copy))
        return *refused;
    const auto rewritten = FillSpare(folder, NewContent {log.file.fd(), at, size - at, &body});
    if (const auto *refused = std::get_if<Refused>(&rewritten))
        return *refused;
    if (const auto refused = PutSpareInPlace(folder, std::get<FileHandle>(rewritten).fd(), true))
        return *refused;
    const std::uint64_t digest = LogDigest(body.bytes(), std::get<TrimPoint>(cut).keptDigest);
    return written(std::get<FileHandle>(rewritten).fd(), size - at + std::int64_t(body.size()), digest,
        {Copy {CopyKind::Trimmed, std::get<std::string>(copy)}});
}

// The log's whole new content; the old log is kept as a copy when it held anything that the new one
// does not begin with. The new bytes go into the spare first; their digest is then read back from it,
// the part as long as the old log first, to compare.
Result replaceWhole(const ScoreFolder &folder, const CurrentLog &log, RequestBody &body)
{
    const auto filled = FillSpare(folder, NewContent {-1, 0, 0, &body});
    if (const auto *refused = std::get_if<Refused>(&filled))
        return *refused;
    const int spare = std::get<FileHandle>(filled).fd();
    const off_t oldSize = log.state ? off_t(log.state->size) : 0;
    const off_t size = off_t(body.size());
    const off_t head = std::min(oldSize, size);
    const auto headDigest = DigestOf(spare, 0, head);
    if (const int *error = std::get_if<int>(&headDigest))
        return Refused {Refusal::Io, *error};
    const auto digest = DigestOf(spare, head, size - head, std::get<std::uint64_t>(headDigest));
    if (const int *error = std::get_if<int>(&digest))
        return Refused {Refusal::Io, *error};

    std::vector<Copy> copies;
    if (oldSize > 0 && (size < oldSize || std::get<std::uint64_t>(headDigest) != log.state->digest)) {
        const auto copy = ScoreCopies::Make(folder, log.file.fd(), 0, log.state->size);
        if (const auto *refused = std::get_if<Refused>(&copy))
            return *refused;
        copies.push_back(Copy {CopyKind::Replaced, std::get<std::string>(copy)});
    }
    if (const auto refused = PutSpareInPlace(folder, spare, log.state.has_value()))
        return *refused;
    return written(spare, std::int64_t(size), std::get<std::uint64_t>(digest), std::move(copies));
}

Result write(const ScoreFolder &folder, const FolderLock &lock, WriterState &state, const CurrentLog &log,
    const RequestHeader &request, RequestBody &body)
{
    // The bytes are within the limit: a request over it is refused as it comes.
    if (request.operation == Operation::Whole || !log.state)
        return replaceWhole(folder, log, body);
    if (log.state->size + off_t(body.size()) > MaxLogSize)
        return trimAndAppend(folder, log, body);
    return appendInPlace(lock, state, log, request.id, body.bytes());
}
} // namespace

Answer CarryOut(const RequestHeader &request, RequestBody &body, const ScoreFolder &folder)
{
    Answer answer;
    answer.folder = folder.path();
    auto refuse = [&answer](const Refused &refused) {
        answer.outcome = Outcome::Refused;
        answer.refusal = refused.reason;
        answer.error = refused.error;
        return answer;
    };

    const auto taken = FolderLock::Take(folder);
    if (const auto *refused = std::get_if<Refused>(&taken))
        return refuse(*refused);
    const FolderLock &lock = std::get<FolderLock>(taken);
    WriterState state = lock.read();
    if (const auto refused = SettleJournal(folder, lock, state))
        return refuse(*refused);
    const auto current = OpenCurrentLog(folder, state.log, request.known);
    if (const auto *refused = std::get_if<Refused>(&current))
        return refuse(*refused);
    const CurrentLog &log = std::get<CurrentLog>(current);
    const WriterState found = state;
    state.log = log.cache;

    answer.log = log.state;
    if (state.isDone(request.id) || request.known != log.state) {
        // A retry of a request carried out already, or a game that has not seen the log as it is.
        answer.outcome = state.isDone(request.id) && log.state ? Outcome::Written : Outcome::Changed;
        if (state != found)
            (void)lock.write(state, Durability::Unsynced);
        return answer;
    }

    const Result result = write(folder, lock, state, log, request, body);
    if (const auto *refused = std::get_if<Refused>(&result)) {
        if (state != found)
            (void)lock.write(state, Durability::Unsynced);
        return refuse(*refused);
    }
    const WrittenLog &done = std::get<WrittenLog>(result);
    state.markDone(request.id);
    state.log = done.cache;
    (void)lock.write(state, Durability::Unsynced);
    answer.outcome = Outcome::Written;
    answer.log = done.state;
    answer.copies = done.copies;
    return answer;
}
} // namespace LogWriter
