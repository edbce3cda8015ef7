#pragma once
// Standard input, output and error of a command that runs without a screen of
// its own, and the signals that ask it to stop.
#include <string>
#include <string_view>

namespace platform {

enum class StandardStream { input, output, error };

// The stream is connected to a terminal.
bool is_terminal(StandardStream stream);
// Columns of the terminal on the stream; 80 when it does not say.
int terminal_columns(StandardStream stream);

// Writes the text at once (no buffering left behind).
void write_standard(StandardStream stream, std::string_view text);
// One line from standard input without its line end; false at its end.
bool read_input_line(std::string& line);

// From now on SIGINT, SIGTERM and SIGHUP only set a flag, so that the
// program can stop where it stands and remove what it has half written.
void catch_interrupts();
bool interrupted();

}  // namespace platform
