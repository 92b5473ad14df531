#pragma once

// Ends the program at once: every window closes, no further event runs, and the event loop returns 0.
void EndProgram();
