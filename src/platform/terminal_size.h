#pragma once
// The size of the user's terminal, for programs that need the whole 80 x 25
// screen and say so when it is smaller.
#include <string>

namespace platform {

// Columns and rows of the terminal on standard output, input or error (the
// first that is one); false when none is a terminal.
bool terminal_size(int& columns, int& rows);

// "needs a terminal of at least 80 x 25; this one is 80 x 24", with the
// size of the terminal there is (LINES and COLUMNS when no terminal tells).
std::string terminal_too_small_line();

}  // namespace platform
