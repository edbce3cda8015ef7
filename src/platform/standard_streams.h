#pragma once
// Standard input, output and error of a command that runs without a screen of
// its own.
#include <string>
#include <string_view>

namespace platform {

enum class StandardStream { input, output, error };

// The stream is connected to a terminal.
bool is_terminal(StandardStream stream);

// Writes the text at once (no buffering left behind).
void write_standard(StandardStream stream, std::string_view text);
// The same for data that must arrive whole: false when the stream refuses
// part of it.
[[nodiscard]] bool write_standard_whole(StandardStream stream, std::string_view bytes);
// A whole host file onto the stream, piece by piece. False with the host's
// reason in error when the file cannot be read or the stream refuses it.
[[nodiscard]] bool copy_file_to_standard(const std::string& path, StandardStream stream,
                                         std::string& error);
// One line from standard input without its line end; false at its end and
// when a termination signal comes (platform/signals.h).
bool read_input_line(std::string& line);

}  // namespace platform
