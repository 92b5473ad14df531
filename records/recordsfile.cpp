// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "records/recordsfile.h"

#include "platform/cp1251.h"
#include "records/appendjournal.h"
#include "records/logcopies.h"
#include "records/logdigest.h"
#include "records/recordspath.h"

#include <chrono>
#include <ctime>
#include <thread>

using namespace Qt::StringLiterals;

namespace
{
constexpr QByteArrayView LineEnd = "\r\n";

FileError tooLarge(const QString &path)
{
    return FileError {path,
        u"Файл больше %1 МБ: он слишком велик для окна рекордов. Файл оставлен как есть."_s.arg(
            MaxLogSize / (1024 * 1024))};
}

// Whether the file's bytes begin with the content that `known` describes.
bool extendsKnown(QByteArrayView bytes, const KnownLog &known)
{
    if (!known.isKnown() || bytes.size() < known.status.size || known.pieceEnds.isEmpty())
        return false;
    quint64 digest = 0;
    qint64 start = 0;
    for (const qint64 end : known.pieceEnds) {
        digest = LogDigest(bytes.sliced(start, end - start), digest);
        start = end;
    }
    return digest == known.digest;
}

// Whether the system's clock has passed the change time: a write of anyone's within the clock's tick of
// the last one would leave the change time as it is. With `wait`, it waits a moment for the tick to
// pass, so that the next save may trust the change time and stay a plain append.
bool settled(qint64 changeTime, bool wait)
{
    for (int tries = 0;; ++tries) {
        timespec now {};
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
        if (qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec > changeTime)
            return true;
        if (!wait || tries == 50)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The log as it is now that it holds `bytes` after what `before` knew: appended to it, or, with an empty
// `before`, the whole content (a load, a whole write). After a load or a win, the change time is waited
// for: the next win is then a plain append. A whole write of the player's edits does not wait; a save
// that follows it then compares the whole file once.
std::variant<KnownLog, FileError> knownNow(const LockedFile &file, const KnownLog &before, QByteArrayView bytes,
    bool lacksLastLineEnd, bool waitForClock = true)
{
    auto status = file.status();
    if (auto *error = std::get_if<FileError>(&status))
        return *error;
    KnownLog known = before;
    known.status = std::get<FileStatus>(status);
    known.changeTimeSettled = settled(known.status.changeTime, waitForClock);
    known.digest = LogDigest(bytes, before.digest);
    known.pieceEnds.append(known.status.size);
    known.textLacksLastLineEnd = lacksLastLineEnd;
    return known;
}

// The saved log becomes the window's known log; a failure to tell it is reported unless the save
// reported one already.
void know(SavedRecords &saved, KnownLog &known, std::variant<KnownLog, FileError> &&after)
{
    if (auto *error = std::get_if<FileError>(&after)) {
        if (!saved.error)
            saved.error = *error;
        return;
    }
    known = std::get<KnownLog>(std::move(after));
}

std::variant<QByteArray, FileError> readWhole(const LockedFile &file, const FileStatus &status)
{
    if (status.size > MaxLogSize)
        return tooLarge(file.filePath());
    return file.read(0, status.size);
}

SavedRecords failed(const FileError &error)
{
    SavedRecords saved;
    saved.error = error;
    return saved;
}

struct Opened {
    LockedFile file;
    FileStatus status;
    std::optional<FileError> cleanupFailure;
};

// The log locked for a save, with any append that a kill cut short completed first.
std::variant<Opened, FileError> openForSave(const LockWait &wait)
{
    auto opened = LockedFile::open(RecordsPath(), LockedFile::Access::Write, wait);
    if (auto *error = std::get_if<FileError>(&opened))
        return *error;
    LockedFile &file = std::get<LockedFile>(opened);
    const AppendJournal::Recovery recovery = AppendJournal::Recover(file);
    if (recovery.error)
        return *recovery.error;
    auto status = file.status();
    if (auto *error = std::get_if<FileError>(&status))
        return *error;
    return Opened {std::move(file), std::get<FileStatus>(status), recovery.cleanupFailure};
}

struct Written {
    std::optional<FileError> error;
    QString keptCopy;
    // The append's note stays in the data folder, told once.
    std::optional<FileError> cleanupFailure;
};

Written appendJournaled(LockedFile &file, const FileStatus &status, QByteArrayView bytes)
{
    const bool noted = AppendJournal::Begin(status, bytes);
    Written written {file.append(bytes), QString(), std::nullopt};
    if (noted)
        written.cleanupFailure = AppendJournal::End(status.identity);
    return written;
}

// Writes `content` over the file's current bytes `current`: only the new end when it extends them, by
// rename where that keeps the file as it is, else in place, guarded by a copy until done. With
// `keepCopy`, the replaced bytes stay as a copy.
Written writeWhole(
    LockedFile &file, const FileStatus &status, const QByteArray &current, const QByteArray &content, bool keepCopy)
{
    if (content.startsWith(current))
        return appendJournaled(file, status, QByteArrayView(content).sliced(current.size()));
    keepCopy = keepCopy && !current.isEmpty();
    QString kept;
    if (file.mayReplace()) {
        if (keepCopy) {
            auto copy = LogCopies::Keep(current, false);
            if (auto *error = std::get_if<FileError>(&copy))
                return {*error, QString(), std::nullopt};
            kept = std::get<QString>(copy);
        }
        auto replaced = file.replace(content);
        if (auto *error = std::get_if<FileError>(&replaced))
            return {*error, kept, std::nullopt};
        if (std::get<LockedFile::Replacement>(replaced) == LockedFile::Replacement::Done)
            return {std::nullopt, kept, std::nullopt};
        // The folder refused the new file: written in place, and the copy made already is the one named.
    }
    auto guard = LogCopies::Keep(current, true);
    if (auto *error = std::get_if<FileError>(&guard))
        return {*error, kept, std::nullopt};
    const QString unfinished = std::get<QString>(guard);
    if (auto error = file.overwrite(content)) {
        // The old content back in place; failing that, the guard says where it is.
        if (file.overwrite(current))
            return {error, LogCopies::Finish(unfinished, true), std::nullopt};
        LogCopies::Finish(unfinished, false);
        return {error, kept, std::nullopt};
    }
    const QString guardKept = LogCopies::Finish(unfinished, keepCopy && kept.isEmpty());
    return {std::nullopt, kept.isEmpty() ? guardKept : kept, std::nullopt};
}

// Whether the file holds `content` whole after a write that reported a failure: a failure of the
// last step (a close, the sync of the folder after a rename) may come after the bytes are in place.
bool holds(const LockedFile &file, QByteArrayView content)
{
    auto status = file.status();
    if (std::holds_alternative<FileError>(status) || std::get<FileStatus>(status).size != content.size())
        return false;
    const qsizetype endSize = std::min<qsizetype>(content.size(), 4096);
    auto end = file.read(content.size() - endSize, endSize);
    return std::holds_alternative<QByteArray>(end) && std::get<QByteArray>(end) == content.last(endSize);
}

// The records of others in a file that extends the known one: the bytes beyond it, as the window's text
// takes them in where its known text ends. A window whose text leaves out the file's last CR LF gets it
// back before them, and leaves out the file's last one again.
QByteArray grownPart(QByteArrayView current, const KnownLog &known)
{
    QByteArray grown = current.sliced(known.status.size).toByteArray();
    if (known.textLacksLastLineEnd) {
        grown.prepend(LineEnd.data(), LineEnd.size());
        if (current.endsWith(LineEnd))
            grown.chop(LineEnd.size());
    }
    return grown;
}

// The bytes of the window's new records at the end of `current`: each record begins with a CR LF, which
// stands already at the end of a file that this window saved last.
QByteArray appendedBytes(const QString &added, bool sharesLastLineEnd)
{
    QByteArray bytes = Cp1251::Encode(added) + LineEnd.toByteArray();
    if (sharesLastLineEnd && bytes.startsWith(LineEnd) && bytes.size() > LineEnd.size())
        bytes.remove(0, LineEnd.size());
    return bytes;
}

// A window whose player changed nothing: its records go at the end of the file as it is now.
SavedRecords saveAdded(Opened &log, KnownLog &known, const QString &added)
{
    // When only this window wrote since, the file is as it knows it and nothing of it need be read.
    const bool untouched = known.isKnown() && known.changeTimeSettled && log.status.identity == known.status.identity
        && log.status.size == known.status.size && log.status.changeTime == known.status.changeTime;
    QByteArray current;
    if (!untouched) {
        auto read = readWhole(log.file, log.status);
        if (auto *error = std::get_if<FileError>(&read))
            return failed(*error);
        current = std::get<QByteArray>(std::move(read));
    }
    const bool sharesLastLineEnd = known.textLacksLastLineEnd && (untouched || current.endsWith(LineEnd));
    const QByteArray bytes = appendedBytes(added, sharesLastLineEnd);
    if (log.status.size + bytes.size() > MaxLogSize)
        return failed(tooLarge(log.file.filePath()));
    // A failed append is cut back: the file then holds none of the records.
    const Written written = appendJournaled(log.file, log.status, bytes);
    SavedRecords saved;
    saved.error = written.error;
    saved.cleanupFailure = written.cleanupFailure;
    saved.written = !written.error;
    if (!saved.written)
        return saved;
    if (untouched) {
        know(saved, known, knownNow(log.file, known, bytes, true));
        return saved;
    }
    const QByteArray content = current + bytes;
    if (extendsKnown(current, known))
        saved.grown = Cp1251::Decode(grownPart(current, known));
    else
        saved.reloaded = Cp1251::Decode(QByteArrayView(content).chopped(LineEnd.size()));
    know(saved, known, knownNow(log.file, KnownLog(), content, true));
    return saved;
}

// A window whose player changed the text: the whole text, with others' records taken in before its
// last record; a file changed otherwise is kept as a copy first.
SavedRecords saveEdited(Opened &log, KnownLog &known, const EditedText &edited)
{
    SavedRecords saved;
    auto read = readWhole(log.file, log.status);
    if (auto *error = std::get_if<FileError>(&read))
        return failed(*error);
    const QByteArray &current = std::get<QByteArray>(read);
    const bool grown = extendsKnown(current, known);
    QString whole = edited.whole;
    if (grown)
        saved.grown = Cp1251::Decode(grownPart(current, known));
    if (!saved.grown.isEmpty())
        whole.insert(std::clamp<qsizetype>(edited.lastRecordAt, 0, whole.size()), saved.grown);
    const QByteArray content = Cp1251::Encode(whole) + LineEnd.toByteArray();
    if (content.size() > MaxLogSize)
        return failed(tooLarge(log.file.filePath()));
    const Written written = writeWhole(log.file, log.status, current, content, !grown);
    saved.error = written.error;
    saved.keptCopy = written.keptCopy;
    saved.cleanupFailure = written.cleanupFailure;
    saved.written = !written.error || holds(log.file, content);
    if (saved.written)
        know(saved, known, knownNow(log.file, KnownLog(), content, true, false));
    return saved;
}
} // namespace

LoadedRecords LoadRecords(const LockWait &wait)
{
    LoadedRecords loaded;
    const auto failedWith = [&loaded](const FileError &error) {
        loaded.error = error;
        return loaded;
    };
    auto opened = LockedFile::open(RecordsPath(), LockedFile::Access::Read, wait);
    if (auto *error = std::get_if<FileError>(&opened))
        return failedWith(*error);
    auto status = std::get<LockedFile>(opened).status();
    // An append that a kill cut short is completed first, under the exclusive lock; a log that this
    // player may not write is read as it is.
    if (auto *known = std::get_if<FileStatus>(&status); known && AppendJournal::Pending(known->identity)) {
        std::get<LockedFile>(opened).close();
        auto writable = LockedFile::open(RecordsPath(), LockedFile::Access::Write, wait);
        if (auto *completing = std::get_if<LockedFile>(&writable)) {
            loaded.cleanupFailure = AppendJournal::Recover(*completing).cleanupFailure;
            completing->close();
        }
        opened = LockedFile::open(RecordsPath(), LockedFile::Access::Read, wait);
        if (auto *error = std::get_if<FileError>(&opened))
            return failedWith(*error);
        status = std::get<LockedFile>(opened).status();
    }
    LockedFile &file = std::get<LockedFile>(opened);
    if (auto *error = std::get_if<FileError>(&status))
        return failedWith(*error);
    auto bytes = readWhole(file, std::get<FileStatus>(status));
    if (auto *error = std::get_if<FileError>(&bytes))
        return failedWith(*error);
    auto known = knownNow(file, KnownLog(), std::get<QByteArray>(bytes), false);
    if (auto *error = std::get_if<FileError>(&known))
        return failedWith(*error);
    if (auto error = file.close())
        return failedWith(*error);
    loaded.text = Cp1251::Decode(std::get<QByteArray>(bytes));
    loaded.known = std::get<KnownLog>(std::move(known));
    return loaded;
}

SavedRecords SaveRecords(KnownLog &known, const RecordsText &text, const LockWait &wait)
{
    auto opened = openForSave(wait);
    if (auto *error = std::get_if<FileError>(&opened))
        return failed(*error);
    Opened &log = std::get<Opened>(opened);
    SavedRecords saved = text.edited ? saveEdited(log, known, text.edited()) : saveAdded(log, known, text.added);
    if (!saved.written) {
        saved.grown.clear();
        saved.reloaded.reset();
    }
    if (!saved.cleanupFailure)
        saved.cleanupFailure = log.cleanupFailure;
    if (auto error = log.file.close(); error && !saved.error)
        saved.error = *error;
    return saved;
}
