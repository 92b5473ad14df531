// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QTemporaryDir>

// A copy of a program of the build in a temporary folder of its own that every account may enter and
// whose copy every account may run, for the tests that run it as another account: the build tree may
// lie in a folder that no other account can enter (a clone in root's home, or in a home that adduser
// made, both of mode 700). Our libraries are linked in statically, so the program runs from anywhere.
// The copy goes with the object.
class ReachableCopy
{
public:
    explicit ReachableCopy(const QString &program);

    // The copy, or empty when there is none.
    QString path() const { return m_problem.isEmpty() ? m_path : QString(); }
    // Empty when the copy is ready, else why there is none (for a QSKIP).
    QString problem() const { return m_problem; }

private:
    QTemporaryDir m_dir;
    QString m_path;
    QString m_problem;
};
