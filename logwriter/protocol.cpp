// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "logwriter/protocol.h"

#include "logwriter/textfields.h"

#include <array>
#include <charconv>
#include <utility>

// The text is parsed strictly: one spelling for every request and answer (no leading zeros, no signs,
// single spaces, LF line ends), so that whatever parses formats back to the same bytes.
namespace LogWriter
{
namespace
{
constexpr std::array<std::pair<Refusal, std::string_view>, 7> refusalNames {{
    {Refusal::BadRequest, "badrequest"},
    {Refusal::NotPlainFile, "notplain"},
    {Refusal::TooLarge, "toolarge"},
    {Refusal::Lock, "lock"},
    {Refusal::Folder, "folder"},
    {Refusal::Owner, "owner"},
    {Refusal::Io, "io"},
}};

constexpr std::array<std::pair<CopyKind, std::string_view>, 2> copyKindNames {{
    {CopyKind::Replaced, "replaced"},
    {CopyKind::Trimmed, "trimmed"},
}};

template<typename Enum, std::size_t Count>
std::string_view nameOf(const std::array<std::pair<Enum, std::string_view>, Count> &names, Enum value)
{
    for (const auto &[each, name] : names) {
        if (each == value)
            return name;
    }
    return {};
}

template<typename Enum, std::size_t Count>
std::optional<Enum> valueOf(const std::array<std::pair<Enum, std::string_view>, Count> &names, std::string_view name)
{
    for (const auto &[each, eachName] : names) {
        if (eachName == name)
            return each;
    }
    return std::nullopt;
}

std::string stateText(const std::optional<LogState> &state)
{
    if (!state)
        return "none";
    return std::to_string(state->device) + ' ' + std::to_string(state->inode) + ' ' + std::to_string(state->size) + ' '
        + Hex16(state->digest);
}

// Reads the text a line at a time and a word at a time.
class Reader
{
public:
    explicit Reader(std::string_view text) : m_rest(text) { }

    // The next line without its LF; empty when there is no LF left.
    std::optional<std::string_view> line() { return NextLine(m_rest); }

    std::string_view rest() const { return m_rest; }

private:
    std::string_view m_rest;
};

// The words of a line split at single spaces; empty when a word is empty.
std::optional<std::vector<std::string_view>> words(std::string_view line)
{
    std::vector<std::string_view> found;
    for (;;) {
        const auto end = line.find(' ');
        const auto word = line.substr(0, end);
        if (word.empty())
            return std::nullopt;
        found.push_back(word);
        if (end == std::string_view::npos)
            return found;
        line.remove_prefix(end + 1);
    }
}

template<typename Number>
std::optional<Number> decimal(std::string_view text)
{
    if (text.empty() || (text.size() > 1 && text[0] == '0') || text[0] < '0' || text[0] > '9')
        return std::nullopt;
    Number value {};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<std::uint64_t> hex(std::string_view text)
{
    if (text.size() != 16)
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char digit : text) {
        if (digit >= '0' && digit <= '9')
            value = (value << 4) | std::uint64_t(digit - '0');
        else if (digit >= 'a' && digit <= 'f')
            value = (value << 4) | std::uint64_t(digit - 'a' + 10);
        else
            return std::nullopt;
    }
    return value;
}

// "none" (an empty state, when `none` is allowed) or four words: device, inode, size, digest.
std::optional<std::optional<LogState>> state(const std::vector<std::string_view> &line, std::size_t from)
{
    if (line.size() == from + 1 && line[from] == "none")
        return std::optional<LogState>();
    if (line.size() != from + 4)
        return std::nullopt;
    const auto device = decimal<std::uint64_t>(line[from]);
    const auto inode = decimal<std::uint64_t>(line[from + 1]);
    const auto size = decimal<std::int64_t>(line[from + 2]);
    const auto digest = hex(line[from + 3]);
    if (!device || !inode || !size || !digest)
        return std::nullopt;
    return std::optional<LogState>(LogState {*device, *inode, *size, *digest});
}
} // namespace

std::size_t Request::size() const
{
    std::size_t size = 0;
    for (const std::string_view piece : bytes)
        size += piece.size();
    return size;
}

std::string FormatRequestHeader(const Request &request)
{
    std::string text(Magic);
    text += "\nid " + Hex16(request.id);
    text += "\nknown " + stateText(request.known);
    text += request.operation == Operation::Append ? "\nappend " : "\nwhole ";
    text += std::to_string(request.size()) + '\n';
    return text;
}

std::string FormatRequest(const Request &request)
{
    std::string text = FormatRequestHeader(request);
    for (const std::string_view piece : request.bytes)
        text += piece;
    return text;
}

std::optional<RequestHeader> ParseRequestHeader(std::string_view text)
{
    Reader reader(text);
    if (reader.line() != Magic)
        return std::nullopt;
    RequestHeader header;

    const auto idLine = reader.line();
    const auto id = idLine ? words(*idLine) : std::nullopt;
    if (!id || id->size() != 2 || (*id)[0] != "id")
        return std::nullopt;
    const auto idValue = hex((*id)[1]);
    if (!idValue)
        return std::nullopt;
    header.id = *idValue;

    const auto knownLine = reader.line();
    const auto known = knownLine ? words(*knownLine) : std::nullopt;
    if (!known || known->empty() || (*known)[0] != "known")
        return std::nullopt;
    const auto knownState = state(*known, 1);
    if (!knownState)
        return std::nullopt;
    header.known = *knownState;

    const auto operationLine = reader.line();
    const auto operation = operationLine ? words(*operationLine) : std::nullopt;
    if (!operation || operation->size() != 2)
        return std::nullopt;
    if ((*operation)[0] == "append")
        header.operation = Operation::Append;
    else if ((*operation)[0] == "whole")
        header.operation = Operation::Whole;
    else
        return std::nullopt;
    const auto length = decimal<std::uint64_t>((*operation)[1]);
    if (!length)
        return std::nullopt;
    header.length = *length;
    header.size = text.size() - reader.rest().size();
    return header;
}

std::optional<Request> ParseRequest(std::string_view text)
{
    const auto header = ParseRequestHeader(text);
    if (!header || header->length > std::uint64_t(MaxLogSize) || header->length != text.size() - header->size)
        return std::nullopt;
    return Request {header->id, header->known, header->operation, {text.substr(header->size)}};
}

std::string FormatAnswer(const Answer &answer)
{
    std::string text;
    switch (answer.outcome) {
    case Outcome::Written:
        text = "written " + stateText(answer.log);
        break;
    case Outcome::Changed:
        text = "changed " + stateText(answer.log);
        break;
    case Outcome::Refused:
        text = "refused " + std::string(nameOf(refusalNames, answer.refusal)) + ' ' + std::to_string(answer.error);
        break;
    }
    text += "\nfolder " + answer.folder + '\n';
    for (const Copy &copy : answer.copies)
        text += "copy " + std::string(nameOf(copyKindNames, copy.kind)) + ' ' + copy.name + '\n';
    return text;
}

std::optional<Answer> ParseAnswer(std::string_view text)
{
    Reader reader(text);
    Answer answer;

    const auto outcomeLine = reader.line();
    const auto outcome = outcomeLine ? words(*outcomeLine) : std::nullopt;
    if (!outcome)
        return std::nullopt;
    if ((*outcome)[0] == "written" || (*outcome)[0] == "changed") {
        answer.outcome = (*outcome)[0] == "written" ? Outcome::Written : Outcome::Changed;
        const auto log = state(*outcome, 1);
        if (!log || (answer.outcome == Outcome::Written && !*log))
            return std::nullopt;
        answer.log = *log;
    } else if ((*outcome)[0] == "refused" && outcome->size() == 3) {
        answer.outcome = Outcome::Refused;
        const auto refusal = valueOf(refusalNames, (*outcome)[1]);
        const auto error = decimal<int>((*outcome)[2]);
        if (!refusal || !error)
            return std::nullopt;
        answer.refusal = *refusal;
        answer.error = *error;
    } else {
        return std::nullopt;
    }

    // The folder is the rest of its line: a path may hold spaces.
    const auto folderLine = reader.line();
    constexpr std::string_view folderWord = "folder ";
    if (!folderLine || !folderLine->starts_with(folderWord) || folderLine->size() == folderWord.size())
        return std::nullopt;
    answer.folder = std::string(folderLine->substr(folderWord.size()));

    while (!reader.rest().empty()) {
        const auto copyLine = reader.line();
        const auto copy = copyLine ? words(*copyLine) : std::nullopt;
        if (!copy || copy->size() != 3 || (*copy)[0] != "copy")
            return std::nullopt;
        const auto kind = valueOf(copyKindNames, (*copy)[1]);
        if (!kind)
            return std::nullopt;
        answer.copies.push_back(Copy {*kind, std::string((*copy)[2])});
    }
    return answer;
}
} // namespace LogWriter
