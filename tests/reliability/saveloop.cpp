// rek_saveloop FOLDER FIRST SECOND [COUNT]: saves the records log of the application folder FOLDER with
// the real SaveRecords again and again, the contents FIRST and SECOND (numbers of SaveContents) in
// turn, COUNT times or until it is killed. It tells the process that watches it how far it got, one
// byte at a time on its standard output: "r" once both texts are made, "s" as a save starts and "d"
// once it has returned. A save that reports a failure ends the loop with exit code 3.

#include "appfolder.h"
#include "recordsfile.h"
#include "savecontents.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace
{
void mark(char c)
{
    // Unbuffered, so that a kill right after a save still leaves its mark in the pipe.
    while (::write(STDOUT_FILENO, &c, 1) < 0) { }
}
} // namespace

int main(int argc, char *argv[])
{
    if (argc < 4) {
        std::fputs("usage: rek_saveloop FOLDER FIRST SECOND [COUNT]\n", stderr);
        return 2;
    }
    OverrideAppFolder(QString::fromLocal8Bit(argv[1]));
    const QString texts[2] = {SaveContents::Text(std::atoi(argv[2])), SaveContents::Text(std::atoi(argv[3]))};
    const long count = argc > 4 ? std::atol(argv[4]) : 0;

    mark('r');
    for (long i = 0; count == 0 || i < count; ++i) {
        mark('s');
        if (const auto failure = SaveRecords(texts[i % 2])) {
            std::fprintf(
                stderr, "save %ld failed: %s: %s\n", i, qPrintable(failure->path), qPrintable(failure->reason));
            return 3;
        }
        mark('d');
    }
    return 0;
}
