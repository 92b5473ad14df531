// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "tests/support/reachablecopy.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

ReachableCopy::ReachableCopy(const QString &program)
{
    if (!m_dir.isValid()) {
        m_problem = u"no temporary folder for a copy of %1"_s.arg(program);
        return;
    }
    m_path = m_dir.filePath(QFileInfo(program).fileName());
    if (!QFile::copy(program, m_path)) {
        m_problem = u"cannot copy %1 to %2"_s.arg(program, m_path);
        return;
    }
    constexpr mode_t ReadAndRun = S_IRWXU | S_IRGRP | S_IXGRP | S_IROTH | S_IXOTH;
    if (::chmod(QFile::encodeName(m_dir.path()).constData(), ReadAndRun) != 0
        || ::chmod(QFile::encodeName(m_path).constData(), ReadAndRun) != 0) {
        m_problem = u"cannot open %1 to every account"_s.arg(m_path);
        return;
    }
    for (QString up = QFileInfo(m_dir.path()).path(); !up.isEmpty(); up = QFileInfo(up).path()) {
        struct stat status {
        };
        if (::stat(QFile::encodeName(up).constData(), &status) != 0 || (status.st_mode & S_IXOTH) == 0) {
            m_problem = u"other accounts cannot enter %1, the temporary folder (TMPDIR) of %2"_s.arg(up, m_path);
            return;
        }
        if (up == u"/"_s)
            break;
    }
}
