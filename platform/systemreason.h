#pragma once

#include <QString>

// The reason the system gives for an error number, as the player reads it in a message.
QString SystemReason(int error);
