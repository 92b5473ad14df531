// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <functional>

// A check that must run in a process of its own: under a resource limit, in a private mount
// namespace, or where a fault may crash or stall it. The check gives an empty text when all is well,
// else what went wrong; a text that begins with "skip: " says why it could not run here.
struct ChildResult {
    enum class Ending { Passed, Failed, Skipped, Crashed, TimedOut };
    Ending ending = Ending::Crashed;
    QString message;
};

// Forks, runs the check in the child, and waits at most timeoutSeconds for it (SIGALRM ends it then).
ChildResult RunInChild(const std::function<QString()> &check, unsigned timeoutSeconds = 60);

// In the child: mounts a tmpfs of the given size on the folder, in a mount namespace of the child's
// own, so that nobody else sees it and it goes with the child. Root gets one at once; another user
// inside a user namespace where it is root, with no power outside. An empty text on success, else a
// text beginning with "skip: ".
QString MountPrivateTmpfs(const QString &folder, qsizetype bytes);
