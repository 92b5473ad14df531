// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
// UndoableText under any script of edits, undos, redos, appends and whole texts set: no crash, no undefined
// behaviour; after each step its bytes are those of a plain byte string that took the same steps, and its
// index of lines and characters agrees with the string read byte by byte.
//
// The input is a script: each step is an opcode byte, two position bytes and, for the steps that put bytes
// in, a length byte and that many bytes (taken from a few that matter when the length's top bit is set).

#include "platform/undoabletext.h"

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
// Reads the script's bytes, and zeros past its end.
struct Script {
    const std::uint8_t *data;
    std::size_t size;
    std::size_t at = 0;

    bool done() const { return at >= size; }
    std::uint8_t next() { return at < size ? data[at++] : 0; }
};

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// A position of the model from two script bytes, never inside a CR LF pair.
qsizetype positionIn(const QByteArray &model, Script &script)
{
    const qsizetype raw = (qsizetype(script.next()) << 8 | script.next()) % (model.size() + 1);
    const bool inside = raw > 0 && raw < model.size() && model[raw - 1] == '\r' && model[raw] == '\n';
    return inside ? raw - 1 : raw;
}

QByteArray bytesFrom(Script &script)
{
    const std::uint8_t length = script.next();
    if (length & 0x80) {
        // A run of one byte that matters, long enough to cross pieces and blocks.
        static const char kinds[] = {'\r', '\n', '\0', 'x', ' '};
        const char kind = kinds[script.next() % sizeof(kinds)];
        QByteArray run((length & 0x7F) * 997 + 1, kind);
        if (kind == 'x')
            run = QByteArray("\r\n").repeated(run.size() / 2 + 1);
        return run;
    }
    QByteArray bytes;
    for (int i = 0; i < length; ++i)
        bytes += char(script.next());
    return bytes;
}

// The index of the model at a position, read byte by byte, against the text's.
void checkIndex(const PieceText &text, const QByteArray &model, qsizetype p)
{
    qsizetype before = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i + 1 < model.size(); ++i) {
        if (model[i] == '\r' && model[i + 1] == '\n') {
            if (i + 1 < p) {
                ++before;
                start = i + 2;
            }
            ++i;
        }
    }
    qsizetype end = model.size();
    for (qsizetype i = p; i + 1 < model.size(); ++i) {
        if (model[i] == '\r' && model[i + 1] == '\n') {
            end = i;
            break;
        }
    }
    require(text.lineEndsBefore(p) == before);
    require(text.lineStart(p) == start);
    require(text.lineEnd(p) == end);
    require(text.offsetOf(p) == p - before);
    require(text.positionOf(p - before) == p);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Script script {data, size};
    UndoableText text;
    QByteArray model;
    // The model's history: the text after each step, and what a typed or deleted step may still grow by.
    struct Step {
        QByteArray text;
        UndoableText::Merge merge = UndoableText::Merge::Never;
        qsizetype from = 0;
        qsizetype to = 0;
    };
    std::vector<Step> steps {{model}};
    std::size_t done = 0;
    const auto record = [&](Step step) {
        steps.resize(done + 1);
        Step &last = steps.back();
        const bool typing
            = step.merge == UndoableText::Merge::Typing && last.merge == step.merge && step.from == last.to;
        const bool deleting = step.merge == UndoableText::Merge::Deleting && last.merge == step.merge
            && (step.from == last.from || step.to == last.from);
        if (done > 0 && (typing || deleting)) {
            last.text = step.text;
            if (typing)
                last.to = step.to;
            else
                last.from = step.from;
            return;
        }
        steps.push_back(step);
        ++done;
    };

    for (int n = 0; n < 200 && !script.done(); ++n) {
        const std::uint8_t op = script.next() % 7;
        const qsizetype at = positionIn(model, script);
        if (op == 0 || op == 1) { // a player's edit: bytes put in, or typed where the last typing ended
            const QByteArray bytes = bytesFrom(script);
            const qsizetype to = op == 0 ? positionIn(model, script) : at;
            const qsizetype from = std::min(at, to);
            const qsizetype length = std::abs(to - at);
            if (length == 0 && bytes.isEmpty())
                continue;
            const auto merge = op == 1 && length == 0 ? UndoableText::Merge::Typing : UndoableText::Merge::Never;
            text.edit(from, length, bytes, at, merge);
            model.replace(from, length, bytes);
            record({model, merge, from, from + bytes.size()});
        } else if (op == 2) { // Backspace or Delete of one byte
            const qsizetype from = std::max<qsizetype>(at - 1, 0);
            if (from == at)
                continue;
            text.edit(from, 1, {}, at, UndoableText::Merge::Deleting);
            model.remove(from, 1);
            record({model, UndoableText::Merge::Deleting, from, at});
        } else if (op == 3) {
            text.undo(nullptr);
            if (done > 0)
                model = steps[--done].text;
        } else if (op == 4) {
            text.redo(nullptr);
            if (done + 1 < steps.size())
                model = steps[++done].text;
        } else if (op == 5) { // the program's append or insertion, which starts the history anew
            const QByteArray bytes = bytesFrom(script);
            text.insertBytes(at, bytes);
            model.insert(at, bytes);
            steps = {{model}};
            done = 0;
        } else { // the whole text set
            model = bytesFrom(script);
            text.setBytes(model);
            steps = {{model}};
            done = 0;
        }
        require(text.bytes() == model);
        checkIndex(text.text(), model, positionIn(model, script));
    }
    return 0;
}
