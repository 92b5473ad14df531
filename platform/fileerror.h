#pragma once

#include <QString>

// A file that could not be read or written, with the reason the system gave.
struct FileError {
    QString path;
    QString reason;
};
