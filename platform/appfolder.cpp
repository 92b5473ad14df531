// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "platform/appfolder.h"

#include <QCoreApplication>
#include <QDir>

namespace
{
// One function-local string holds the override, which AppFolder reads at each call; while it is
// empty, the executable's directory is used.
QString &overriddenFolder()
{
    static QString folder;
    return folder;
}
} // namespace

QString AppFolder()
{
    QString folder = overriddenFolder().isEmpty() ? QCoreApplication::applicationDirPath() : overriddenFolder();
    // The size check keeps the root "/" whole, while "/a/" becomes "/a".
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

void OverrideAppFolder(const QString &folder)
{
    overriddenFolder() = QDir::cleanPath(folder);
}

QString PathIn(const QString &folder, const QString &name)
{
    if (folder.endsWith(u'/'))
        return folder + name;
    return folder + u'/' + name;
}
