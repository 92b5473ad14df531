// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "records/recordsfile.h"

#include "platform/cp1251.h"
#include "records/appendjournal.h"
#include "records/logcopies.h"
#include "records/recordspath.h"

namespace
{
const QByteArray LineEnd = "\r\n";

enum class Change { Unchanged, Grown, Changed, Created };

std::variant<QByteArray, FileError> readAll(const LockedFile &file)
{
    return file.read(0, file.size());
}

KnownLog knownNow(const LockedFile &file, qint64 textLength)
{
    KnownLog known;
    known.identity = file.identity();
    known.size = file.size();
    const qint64 tailSize = std::min<qint64>(known.size, KnownLog::TailSize);
    auto tail = file.read(known.size - tailSize, tailSize);
    if (auto *bytes = std::get_if<QByteArray>(&tail))
        known.tail = *bytes;
    known.textLength = std::min(textLength, known.size);
    return known;
}

// Whether the file is the one the window knew, with the known bytes at its end where they were.
Change compare(const LockedFile &file, const KnownLog &known)
{
    if (file.created())
        return Change::Created;
    if (known.size < 0 || file.identity() != known.identity)
        return Change::Changed;
    const qint64 size = file.size();
    const qint64 beyond = known.size - known.textLength;
    if (size < known.size || beyond < 0 || beyond > known.tail.size())
        return Change::Changed;
    auto tail = file.read(known.size - known.tail.size(), known.tail.size());
    if (std::holds_alternative<FileError>(tail) || std::get<QByteArray>(tail) != known.tail)
        return Change::Changed;
    return size == known.size ? Change::Unchanged : Change::Grown;
}

std::optional<FileError> appendJournaled(LockedFile &file, QByteArrayView bytes)
{
    const bool noted = AppendJournal::Begin(file, bytes);
    std::optional<FileError> error = file.append(bytes);
    if (noted)
        AppendJournal::End(file);
    return error;
}

// Writes `content` over the file's current bytes `current`: only the new end when it extends them, by
// rename where that keeps the file as it is, else in place, guarded by a copy until done. With
// `keepCopy`, the replaced bytes stay as a copy, named in `keptCopy`.
std::optional<FileError> writeWhole(
    LockedFile &file, const QByteArray &current, const QByteArray &content, bool keepCopy, QString &keptCopy)
{
    if (content.startsWith(current))
        return appendJournaled(file, QByteArrayView(content).sliced(current.size()));
    if (file.mayReplace()) {
        if (keepCopy) {
            auto copy = LogCopies::Keep(current, false);
            if (auto *error = std::get_if<FileError>(&copy))
                return *error;
            keptCopy = std::get<QString>(copy);
        }
        bool refused = false;
        std::optional<FileError> error = file.replace(content, refused);
        if (!refused)
            return error;
    }
    auto guard = LogCopies::Keep(current, true);
    if (auto *error = std::get_if<FileError>(&guard))
        return *error;
    const QString unfinished = std::get<QString>(guard);
    if (auto error = file.overwrite(content)) {
        // The old content back in place; failing that, the copy says where it is.
        const bool restored = !file.overwrite(current);
        keptCopy = LogCopies::Finish(unfinished, !restored || !keptCopy.isEmpty());
        return error;
    }
    const QString kept = LogCopies::Finish(unfinished, keepCopy);
    if (keptCopy.isEmpty())
        keptCopy = kept;
    return std::nullopt;
}

std::variant<LockedFile, FileError> openForSave(const LockWait &wait)
{
    auto opened = LockedFile::open(RecordsPath(), LockedFile::Access::Write, wait);
    if (auto *file = std::get_if<LockedFile>(&opened)) {
        if (auto error = AppendJournal::Recover(*file))
            return *error;
    }
    return opened;
}

// What the file is to hold at the end of a save: its size and its last bytes.
struct Target {
    qint64 size;
    QByteArray end;
};

Target wholeContent(const QByteArray &content)
{
    return {content.size(), content.right(KnownLog::TailSize)};
}

Target appended(const LockedFile &file, QByteArrayView bytes)
{
    return {file.size() + bytes.size(), bytes.last(std::min(bytes.size(), KnownLog::TailSize)).toByteArray()};
}

// Ends a save: `known` follows the file, and `written` says whether the file holds the new content,
// which it may also do after a failure of the last step (a close, the sync of the folder after a
// rename): the failure is reported all the same.
std::optional<FileError> finish(
    LockedFile &file, KnownLog &known, std::optional<FileError> error, const Target &target, bool &written)
{
    const auto holdsTarget = [&] {
        if (file.size() != target.size)
            return false;
        auto end = file.read(target.size - target.end.size(), target.end.size());
        return std::holds_alternative<QByteArray>(end) && std::get<QByteArray>(end) == target.end;
    };
    written = !error || holdsTarget();
    if (written)
        known = knownNow(file, file.size() - LineEnd.size());
    if (error)
        return error;
    return file.close();
}

// The save of a window's text when the file is as known or has only grown: the window's text as it would
// begin had it known the file as it is now, and the bytes of the file that the text's end overlaps.
struct Base {
    QByteArray grown;
    QByteArray overlap;
};

std::variant<Base, FileError> baseOf(const LockedFile &file, const KnownLog &known, Change change)
{
    // The bytes of the known file beyond the window's known text: the CR LF that a save added.
    const QByteArray suffix = known.tail.right(known.size - known.textLength);
    QByteArray grown = suffix;
    if (change == Change::Grown) {
        auto read = file.read(known.size, file.size() - known.size);
        if (auto *error = std::get_if<FileError>(&read))
            return *error;
        grown += std::get<QByteArray>(read);
    }
    // As a window that had saved the file as it is now: its text without the CR LF at the end.
    if (!suffix.isEmpty() && grown.endsWith(suffix)) {
        grown.chop(suffix.size());
        return Base {grown, suffix};
    }
    return Base {grown, QByteArray()};
}
} // namespace

LoadedRecords LoadRecords(const LockWait &wait)
{
    for (;;) {
        auto opened = LockedFile::open(RecordsPath(), LockedFile::Access::Read, wait);
        if (auto *error = std::get_if<FileError>(&opened))
            return {QString(), KnownLog(), *error};
        LockedFile &file = std::get<LockedFile>(opened);
        // An append that a kill cut short is completed first, under the exclusive lock; a log that this
        // player may not write is read as it is.
        if (AppendJournal::Pending(file.identity())) {
            file.close();
            auto writable = LockedFile::open(RecordsPath(), LockedFile::Access::Write, wait);
            if (auto *completing = std::get_if<LockedFile>(&writable)) {
                const bool completed = !AppendJournal::Recover(*completing);
                completing->close();
                if (completed)
                    continue;
            }
            opened = LockedFile::open(RecordsPath(), LockedFile::Access::Read, wait);
            if (auto *error = std::get_if<FileError>(&opened))
                return {QString(), KnownLog(), *error};
        }
        LockedFile &reading = std::get<LockedFile>(opened);
        auto bytes = readAll(reading);
        if (auto *error = std::get_if<FileError>(&bytes))
            return {QString(), KnownLog(), *error};
        const KnownLog known = knownNow(reading, reading.size());
        if (auto error = reading.close())
            return {QString(), KnownLog(), *error};
        return {Cp1251::Decode(std::get<QByteArray>(bytes)), known, std::nullopt};
    }
}

namespace
{
SavedRecords saveUnderLock(KnownLog &known, const RecordsText &text, const LockWait &wait)
{
    SavedRecords saved;
    auto opened = openForSave(wait);
    if (auto *error = std::get_if<FileError>(&opened)) {
        saved.error = *error;
        return saved;
    }
    LockedFile &file = std::get<LockedFile>(opened);
    const Change change = compare(file, known);

    if (change == Change::Created) {
        const QByteArray content = Cp1251::Encode(text.whole()) + LineEnd;
        saved.error = finish(file, known, file.overwrite(content), wholeContent(content), saved.written);
        return saved;
    }
    if (change == Change::Changed) {
        auto current = readAll(file);
        if (auto *error = std::get_if<FileError>(&current)) {
            saved.error = *error;
            return saved;
        }
        const QByteArray content = Cp1251::Encode(text.whole()) + LineEnd;
        saved.error
            = finish(file, known, writeWhole(file, std::get<QByteArray>(current), content, true, saved.keptCopy),
                wholeContent(content), saved.written);
        return saved;
    }

    auto based = baseOf(file, known, change);
    if (auto *error = std::get_if<FileError>(&based)) {
        saved.error = *error;
        return saved;
    }
    const Base &base = std::get<Base>(based);
    saved.grown = Cp1251::Decode(base.grown);
    if (text.added) {
        const QByteArray added = Cp1251::Encode(*text.added) + LineEnd;
        if (added.startsWith(base.overlap)) {
            const QByteArrayView end = QByteArrayView(added).sliced(base.overlap.size());
            const Target target = appended(file, end);
            saved.error = finish(file, known, appendJournaled(file, end), target, saved.written);
            return saved;
        }
    }
    // The whole text, with the other programs' records where the window takes them in.
    QString whole = text.whole();
    const qsizetype at = text.added ? known.textLength : whole.size() - text.lastRecordLength;
    whole.insert(std::clamp<qsizetype>(at, 0, whole.size()), saved.grown);
    auto current = readAll(file);
    if (auto *error = std::get_if<FileError>(&current)) {
        saved.error = *error;
        return saved;
    }
    const QByteArray content = Cp1251::Encode(whole) + LineEnd;
    saved.error = finish(file, known, writeWhole(file, std::get<QByteArray>(current), content, false, saved.keptCopy),
        wholeContent(content), saved.written);
    return saved;
}

} // namespace

SavedRecords SaveRecords(KnownLog &known, const RecordsText &text, const LockWait &wait)
{
    SavedRecords saved = saveUnderLock(known, text, wait);
    // What the file grew by goes into the window's text only when the file holds it with the window's text.
    if (!saved.written)
        saved.grown.clear();
    return saved;
}

std::optional<FileError> SaveRecords(QStringView text)
{
    auto opened = openForSave(LockWait());
    if (auto *error = std::get_if<FileError>(&opened))
        return *error;
    LockedFile &file = std::get<LockedFile>(opened);
    auto current = readAll(file);
    if (auto *error = std::get_if<FileError>(&current))
        return *error;
    QString keptCopy;
    KnownLog known;
    bool written = false;
    const QByteArray content = Cp1251::Encode(text) + LineEnd;
    return finish(file, known, writeWhole(file, std::get<QByteArray>(current), content, false, keptCopy),
        wholeContent(content), written);
}
