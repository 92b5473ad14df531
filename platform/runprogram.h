// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "platform/lockwait.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <variant>

// Why a program run gave no output to use.
struct RunFailure {
    enum class Kind {
        // The program could not be started: it is missing or may not be run (`error` says which).
        NotStarted,
        // It ended by a signal, or was still running when the wait's limit passed (then it is killed).
        NoAnswer,
    };
    Kind kind = Kind::NoAnswer;
    int error = 0;
};

// Runs the program at `path` with no arguments and an empty environment, hands it the pieces of `input`,
// one after another, on its standard input (a pipe) and gives everything it printed on its standard
// output once it has ended by itself. The pieces go into the pipe as they are, without a copy: they must
// not change while this runs.
// Its standard error goes nowhere. While it keeps the caller waiting, `wait.whileWaiting` is called every
// few milliseconds.
std::variant<QByteArray, RunFailure> RunProgram(
    const QString &path, const QList<QByteArrayView> &input, const LockWait &wait);
