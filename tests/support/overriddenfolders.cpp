// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
#include "tests/support/overriddenfolders.h"

#include <QString>
#include <QTest>

using namespace Qt::StringLiterals;

// Fills the data table of the running test with spellings of a folder, its tidied form and the log
// path below it, so it has to be called from a _data function.
void AddOverriddenFolderRows()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("appFolder");
    QTest::addColumn<QString>("recordsPath");

    QTest::newRow("plain") << u"/opt/games"_s << u"/opt/games"_s << u"/opt/games/rek/rek.log"_s;
    QTest::newRow("trailing separator") << u"/opt/games/"_s << u"/opt/games"_s << u"/opt/games/rek/rek.log"_s;
    QTest::newRow("doubled separators") << u"/opt//games//"_s << u"/opt/games"_s << u"/opt/games/rek/rek.log"_s;
    // The root keeps its only separator, yet the log path must not start with two, as plainly
    // joining "/" and "/rek/rek.log" would make it.
    QTest::newRow("the root folder") << u"/"_s << u"/"_s << u"/rek/rek.log"_s;
    QTest::newRow("Cyrillic folder") << u"/home/игрок/игры"_s << u"/home/игрок/игры"_s
                                     << u"/home/игрок/игры/rek/rek.log"_s;
}
