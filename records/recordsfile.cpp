// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "records/recordsfile.h"

#include "logwriter/logdigest.h"
#include "platform/appfolder.h"
#include "platform/plainfile.h"
#include "records/logmerge.h"
#include "records/logwriterclient.h"
#include "records/recordspath.h"
#include "records/refusedsave.h"
#include "records/unsavedrecords.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <string_view>
#include <thread>

using namespace Qt::StringLiterals;

namespace
{
constexpr QByteArrayView LineEnd = "\r\n";
// Reads of a log that kept changing while it was read, before the read fails: another game's save lands
// between two reads only now and then.
constexpr int ReadTries = 1000;
// Requests of one save: each round after the first follows an answer that the log had changed. Other
// games that save without a pause can keep answering so; the save goes on while the wait's limit allows,
// and gives up after this many rounds only once it has passed.
constexpr int SaveRounds = 5;

FileError keptChanging(const QString &path)
{
    return FileError {path, u"Файл рекордов всё время меняется другими играми."_s};
}

struct LogNow {
    QByteArray bytes;
    LogWriter::LogState state;
};

bool sameFile(const FileStatus &a, const FileStatus &b)
{
    return a.identity == b.identity && a.size == b.size && a.changeTime == b.changeTime;
}

// Every save ends the log with a CR LF. A log that ends otherwise was made so, or is in the middle of an
// append: the system copies the appended bytes a page at a time, growing the size after each page while
// the change time stays as the write set it, so that a read between two pages may see a status that does
// not change while it reads. The status is looked at again a number of times, letting the writer run:
// an append under way shows.
std::variant<FileStatus, FileError> settledStatus(const PlainFile &file, const FileStatus &status)
{
    for (int looks = 0; looks < 200; ++looks) {
        std::this_thread::yield();
        auto now = file.status();
        if (std::holds_alternative<FileError>(now) || !sameFile(status, std::get<FileStatus>(now)))
            return now;
    }
    return status;
}

// The log read whole, its status taken before and after: a log that changed meanwhile is read again.
std::variant<LogNow, FileError> readLog()
{
    for (int tries = 1;; ++tries) {
        auto opened = PlainFile::open(RecordsPath());
        if (auto *error = std::get_if<FileError>(&opened))
            return *error;
        const PlainFile &file = std::get<PlainFile>(opened);
        auto before = file.status();
        if (auto *error = std::get_if<FileError>(&before))
            return *error;
        const FileStatus &status = std::get<FileStatus>(before);
        if (status.size > MaxLogSize)
            return FileError {file.filePath(), TooLargeLogReason()};
        auto bytes = file.read(0, status.size);
        if (auto *error = std::get_if<FileError>(&bytes))
            return *error;
        auto after = file.status();
        if (auto *error = std::get_if<FileError>(&after))
            return *error;
        QByteArray &read = std::get<QByteArray>(bytes);
        if (sameFile(status, std::get<FileStatus>(after)) && !read.isEmpty() && !read.endsWith(LineEnd))
            after = settledStatus(file, status);
        if (auto *error = std::get_if<FileError>(&after))
            return *error;
        if (!sameFile(status, std::get<FileStatus>(after))) {
            if (tries == ReadTries)
                return keptChanging(file.filePath());
            continue;
        }
        const LogWriter::LogState state {status.identity.device, status.identity.inode, read.size(),
            LogWriter::LogDigest(std::string_view(read.constData(), std::size_t(read.size())))};
        return LogNow {std::move(read), state};
    }
}

KnownLog knownAs(const LogWriter::LogState &state, const QByteArray &bytes)
{
    return KnownLog {state, bytes, QByteArray()};
}

// The known log after `appended` went at its end.
void extend(KnownLog &known, const LogWriter::LogState &state, QByteArrayView appended)
{
    known.appended += appended;
    known.state = state;
}

bool endsWithLineEnd(const KnownLog &known)
{
    const QByteArray &last = known.appended.isEmpty() ? known.asRead : known.appended;
    return last.isEmpty() || last.endsWith(LineEnd);
}

// The digests of the known log's lines, taken only for a merge: the lines before the last CR LF of the
// text as read, then the last line with what was appended to it.
QList<quint64> knownLines(const KnownLog &known)
{
    if (known.appended.isEmpty())
        return LineDigests(known.asRead);
    const qsizetype end = known.asRead.lastIndexOf(LineEnd);
    QList<quint64> lines;
    if (end >= 0)
        lines = LineDigests(QByteArrayView(known.asRead).first(end));
    const qsizetype lastLine = end < 0 ? 0 : end + LineEnd.size();
    const QByteArray tail = QByteArrayView(known.asRead).sliced(lastLine).toByteArray() + known.appended;
    lines.append(LineDigests(tail));
    return lines;
}

// The bytes that go at the end of `base` for records that begin with their CR LF: a window that leaves
// out the log's last CR LF gives the record's back, where the log ends with one.
QByteArray appended(QByteArrayView records, LastLineEnd lastLineEnd, bool baseEndsWithLineEnd)
{
    QByteArray bytes = records.toByteArray() + LineEnd.toByteArray();
    if (lastLineEnd == LastLineEnd::LeftOut && baseEndsWithLineEnd && bytes.startsWith(LineEnd)
        && bytes.size() > LineEnd.size())
        bytes.remove(0, LineEnd.size());
    return bytes;
}

// The log as a request leaves it: the bytes that it starts from and those that go after them, kept apart
// so that neither is copied to be joined.
struct LogAfter {
    QByteArray base;
    QByteArray added;
    QByteArray joined() const { return base + added; }
};

std::string_view viewOf(const QByteArray &bytes)
{
    return std::string_view(bytes.constData(), std::size_t(bytes.size()));
}

// A request for the log `after`: all of it to write it whole, what it adds to append. The request refers
// to the bytes of `after`, which the caller keeps until it is answered.
LogWriter::Request request(
    quint64 id, const std::optional<LogWriter::LogState> &known, LogWriter::Operation operation, const LogAfter &after)
{
    LogWriter::Request request {id, known, operation, {}};
    if (operation == LogWriter::Operation::Whole)
        request.bytes.push_back(viewOf(after.base));
    request.bytes.push_back(viewOf(after.added));
    return request;
}

// The box merged with the log now. The final CR LF that all three texts end with is left out, so that the
// empty line after it cannot be taken for the one line that both sides kept, with the records that both
// added on either side of it.
MergedLog merged(const KnownLog &known, QByteArrayView box, QByteArrayView now)
{
    const QList<quint64> lines = knownLines(known);
    if (!box.endsWith(LineEnd) || !now.endsWith(LineEnd) || !endsWithLineEnd(known) || lines.size() < 2)
        return MergeLog(lines, box, now);
    MergedLog log = MergeLog(lines.first(lines.size() - 1), box.chopped(LineEnd.size()), now.chopped(LineEnd.size()));
    log.text += LineEnd;
    return log;
}

void takeCopies(SavedRecords &saved, const LogWriter::Answer &answer)
{
    const QString folder = QFile::decodeName(QByteArray::fromStdString(answer.folder));
    for (const LogWriter::Copy &copy : answer.copies)
        saved.copies.append(
            WriterCopy {copy.kind, PathIn(folder, QFile::decodeName(QByteArray::fromStdString(copy.name)))});
}
} // namespace

LoadedRecords LoadRecords()
{
    LoadedRecords loaded;
    auto read = readLog();
    if (auto *error = std::get_if<FileError>(&read)) {
        loaded.error = *error;
        return loaded;
    }
    const LogNow &log = std::get<LogNow>(read);
    loaded.known = knownAs(log.state, log.bytes);
    loaded.bytes = log.bytes;
    return loaded;
}

SavedRecords SaveRecords(KnownLog &known, const WindowText &text, const LockWait &wait)
{
    SavedRecords saved;
    const QByteArray unsaved = UnsavedRecords::Take();
    const QByteArray records = unsaved + text.records;
    // The window's whole text as the log would hold it, with the waiting records in place of the ones
    // that it shows as waiting (another game may have saved those meanwhile); asked of the window once.
    std::optional<LogAfter> wholeText;
    const auto whole = [&]() -> const LogAfter & {
        if (!wholeText)
            wholeText = LogAfter {text.before(), records + LineEnd.toByteArray()};
        return *wholeText;
    };
    // Whether the window's text is the log's once the request is carried out.
    bool windowShowsIt = unsaved == text.shownUnsaved;
    const quint64 id = QRandomGenerator::system()->generate64();

    std::optional<LogWriter::Request> next;
    // The log after the request; of a plain append to the known log, only what it adds.
    LogAfter after;
    bool appendsToKnown = false;
    const bool knownEndsWithLineEnd = known.state && known.state->size > 0 && endsWithLineEnd(known);
    if (known.state && known.state->size > 0 && windowShowsIt && text.edited == Edited::No) {
        after.added = appended(records, text.lastLineEnd, knownEndsWithLineEnd);
        appendsToKnown = true;
        next = request(id, known.state, LogWriter::Operation::Append, after);
    } else if (known.state && known.state->size > 0 && text.edited == Edited::Yes) {
        after = whole();
        next = request(id, known.state, LogWriter::Operation::Whole, after);
    }
    // Otherwise the log is read first, as after an answer that it changed.
    std::optional<LogWriter::LogState> changedTo = known.state;
    const QDeadlineTimer deadline(wait.limit);
    for (int round = 0; round < SaveRounds || !deadline.hasExpired(); ++round) {
        if (!next) {
            appendsToKnown = false;
            if (!changedTo || changedTo->size == 0) {
                // Deleted or emptied while the window was open: written anew with the window's text.
                after = whole();
                next = request(id, changedTo, LogWriter::Operation::Whole, after);
            } else {
                auto read = readLog();
                if (auto *error = std::get_if<FileError>(&read)) {
                    saved.error = *error;
                    break;
                }
                LogNow &now = std::get<LogNow>(read);
                windowShowsIt = false;
                if (text.edited == Edited::No) {
                    QByteArray added = appended(records, text.lastLineEnd, now.bytes.endsWith(LineEnd));
                    after = LogAfter {std::move(now.bytes), std::move(added)};
                    next = request(id, now.state, LogWriter::Operation::Append, after);
                } else {
                    MergedLog log = merged(known, whole().joined(), now.bytes);
                    saved.conflict = log.conflict;
                    after = LogAfter {std::move(log.text), QByteArray()};
                    next = request(id, now.state, LogWriter::Operation::Whole, after);
                }
            }
        }
        auto asked = AskLogWriter(*next, wait);
        if (auto *error = std::get_if<FileError>(&asked)) {
            saved.error = *error;
            break;
        }
        const LogWriter::Answer &answer = std::get<LogWriter::Answer>(asked);
        if (answer.outcome == LogWriter::Outcome::Refused) {
            saved.error = RefusedSave(answer);
            break;
        }
        if (answer.outcome == LogWriter::Outcome::Changed) {
            changedTo = answer.log;
            next.reset();
            continue;
        }
        takeCopies(saved, answer);
        LogWriter::LogState state = answer.log.value_or(LogWriter::LogState());
        const bool trimmed = std::any_of(saved.copies.cbegin(), saved.copies.cend(),
            [](const WriterCopy &copy) { return copy.kind == LogWriter::CopyKind::Trimmed; });
        if (trimmed) {
            // The oldest records went to a copy: the log is read again to be shown as it is.
            auto read = readLog();
            if (auto *now = std::get_if<LogNow>(&read)) {
                state = now->state;
                after = LogAfter {std::move(now->bytes), QByteArray()};
                appendsToKnown = false;
                windowShowsIt = false;
            }
        }
        if (appendsToKnown) {
            extend(known, state, after.added);
        } else if (windowShowsIt) {
            known = KnownLog {state, after.base, after.added};
        } else {
            // The window is set to the log's text without its last CR LF, and the known log shares those
            // very bytes: not a second copy of the log.
            QByteArray shown = after.added.isEmpty() ? std::move(after.base) : after.joined();
            QByteArray lastLineEnd;
            if (shown.endsWith(LineEnd)) {
                shown.chop(LineEnd.size());
                lastLineEnd = LineEnd.toByteArray();
            }
            known = KnownLog {state, shown, lastLineEnd};
            saved.shown = LogText {shown};
        }
        if (!unsaved.isEmpty()) {
            UnsavedRecords::Added(unsaved);
            saved.unsaved = UnsavedFate::Added;
        }
        return saved;
    }
    if (!saved.error)
        saved.error = keptChanging(RecordsPath());
    // Not in the log: the records wait for the next save, of this game or the other.
    if (text.records.isEmpty())
        return saved;
    if (auto error = UnsavedRecords::Keep(text.records)) {
        saved.unsaved = UnsavedFate::Lost;
        saved.unsavedError = *error;
    } else {
        saved.unsaved = UnsavedFate::Kept;
    }
    return saved;
}
