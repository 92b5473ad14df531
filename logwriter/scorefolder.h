// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#pragma once

#include "logwriter/filehandle.h"
#include "logwriter/refused.h"

#include <string>
#include <sys/types.h>
#include <variant>

namespace LogWriter
{
enum class Missing { Allowed, Create };

// The score folder, opened once: `rek` beside the writer's own executable, never a folder its caller
// names. Its files are opened by name within it (the *at() calls), never through a link.
//
// Run set-group-id, the writer trusts only files that the folder's owner owns: a player who could not
// write the folder by hand must not have it write a file of the player's making. Run by the folder's
// own player, it trusts what that player could write anyway.
class ScoreFolder
{
public:
    // `rek` in the folder of the running executable; empty when the system does not say where that is
    // (never a folder relative to the caller's).
    static std::string PathOfThisProgram();
    static std::variant<ScoreFolder, Refused> Open(const std::string &path);

    int fd() const { return m_folder.fd(); }
    // The real path, for messages.
    const std::string &path() const { return m_path; }

    // One of the folder's plain files, opened for reading and writing. Missing: an empty handle
    // (Missing::Allowed) or a new file of `mode` (Missing::Create, refused when set-group-id, since the
    // new file would be the caller's).
    std::variant<FileHandle, Refused> openFile(const char *name, Missing missing, mode_t mode) const;

private:
    ScoreFolder(FileHandle folder, std::string path, uid_t owner, bool setGroupId);

    FileHandle m_folder;
    std::string m_path;
    uid_t m_owner = 0;
    bool m_setGroupId = false;
};
} // namespace LogWriter
