#pragma once

#include "fileerror.h"

#include <QString>

// What the player is told when the records log cannot be read or written: the file and the reason.
QString LoadFailureMessage(const FileError &error);
QString SaveFailureMessage(const FileError &error);
