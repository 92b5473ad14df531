// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "logwriter/writerstate.h"

#include "logwriter/logdigest.h"
#include "logwriter/textfields.h"

#include <algorithm>
#include <charconv>
#include <sstream>

// The text: a header line with the length and the digest of the rest, which a cut write cannot match,
// then the cached log, the done ids and the journal note with its bytes:
//
//   rek-writer-state 1 <length> <digest>
//   log <device> <inode> <size> <change time ns> <digest>     (or "log none")
//   done <id> <id> ...
//   journal <id> <device> <inode> <offset> <digest before> <length>   (when an append is under way)
//   <bytes>
namespace LogWriter
{
namespace
{
constexpr std::string_view Magic = "rek-writer-state 1";

// The line's next word as a number; false when there is none or it does not parse.
template<typename Number>
bool take(std::istringstream &line, Number &value, int base = 10)
{
    std::string word;
    if (!(line >> word))
        return false;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, base);
    return error == std::errc() && end == word.data() + word.size();
}
} // namespace

bool WriterState::isDone(std::uint64_t id) const
{
    return std::find(doneIds.begin(), doneIds.end(), id) != doneIds.end();
}

void WriterState::markDone(std::uint64_t id)
{
    if (isDone(id))
        return;
    doneIds.push_back(id);
    if (doneIds.size() > KeptIds)
        doneIds.erase(doneIds.begin(), doneIds.end() - KeptIds);
}

std::string FormatState(const WriterState &state)
{
    std::string body = "log";
    if (!state.log) {
        body += " none";
    } else {
        body += ' ' + std::to_string(state.log->device) + ' ' + std::to_string(state.log->inode) + ' '
            + std::to_string(state.log->size) + ' ' + std::to_string(state.log->changeTime) + ' '
            + Hex16(state.log->digest);
    }
    body += "\ndone";
    for (const std::uint64_t id : state.doneIds)
        body += ' ' + Hex16(id);
    body += '\n';
    if (state.journal) {
        const JournalNote &note = *state.journal;
        body += "journal " + Hex16(note.id) + ' ' + std::to_string(note.device) + ' ' + std::to_string(note.inode) + ' '
            + std::to_string(note.offset) + ' ' + Hex16(note.digestBefore) + ' ' + std::to_string(note.bytes.size())
            + '\n' + note.bytes;
    }
    return std::string(Magic) + ' ' + std::to_string(body.size()) + ' ' + Hex16(LogDigest(body)) + '\n' + body;
}

WriterState ParseState(std::string_view text)
{
    const auto header = NextLine(text);
    if (!header || !header->starts_with(Magic))
        return {};
    std::istringstream headerWords {std::string(header->substr(Magic.size()))};
    std::size_t length = 0;
    std::uint64_t digest = 0;
    if (!take(headerWords, length) || !take(headerWords, digest, 16) || length > text.size())
        return {};
    std::string_view body = text.substr(0, length);
    if (LogDigest(body) != digest)
        return {};

    WriterState state;
    const auto logLine = NextLine(body);
    if (!logLine || !logLine->starts_with("log "))
        return {};
    if (*logLine != "log none") {
        std::istringstream words {std::string(logLine->substr(4))};
        CachedLog log;
        if (!take(words, log.device) || !take(words, log.inode) || !take(words, log.size)
            || !take(words, log.changeTime) || !take(words, log.digest, 16))
            return {};
        state.log = log;
    }

    const auto doneLine = NextLine(body);
    if (!doneLine || !doneLine->starts_with("done"))
        return {};
    std::istringstream ids {std::string(doneLine->substr(4))};
    for (std::uint64_t id = 0; take(ids, id, 16);)
        state.doneIds.push_back(id);

    if (body.empty())
        return state;
    const auto journalLine = NextLine(body);
    if (!journalLine || !journalLine->starts_with("journal "))
        return {};
    std::istringstream words {std::string(journalLine->substr(8))};
    JournalNote note;
    std::size_t bytes = 0;
    if (!take(words, note.id, 16) || !take(words, note.device) || !take(words, note.inode) || !take(words, note.offset)
        || !take(words, note.digestBefore, 16) || !take(words, bytes) || bytes != body.size())
        return {};
    note.bytes = std::string(body);
    state.journal = std::move(note);
    return state;
}
} // namespace LogWriter
