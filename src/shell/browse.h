#pragma once
// The file browse (a text file on the full screen, scrolled by line, page
// and column, printed plainly on F10) and unformatted printing: the text
// with tabs expanded and a line feed after every carriage return.
#include <cstdint>

namespace shell {

// The browse keeps one file offset per line.
constexpr int max_browse_lines = 5000;

// Prints the document stream from its position to its end through the
// printer channel, with a progress window; a form feed closes the job.
void print_unformatted();

// Menu actions of the Util menu; both return true.
bool browse_file();
bool print_file_unformatted();

}  // namespace shell
