#pragma once
// The one path of every printer byte: to LPT1 or LPT2 with retries and the
// operator's time-out prompt, or into the output file of the side. Esc is
// watched before every byte so a print run can be stopped anywhere.
#include <cstdint>
#include <cstdio>

namespace engine {

// The output file of the side being printed to files; null otherwise.
extern std::FILE* output_stream;

// Delivers one byte. Returns 1, or -1 when the operator quit or the output
// file could not be written.
int send_byte(std::uint8_t b);
// send_byte for each byte up to the terminator; stops at the first failure.
int send_string(const char* s);
// Carriage return and line feed.
int send_line_end();

// Empties the keyboard buffer, then waits for Enter (1) or Esc (-1; the
// document stream is closed then). Other keys are ignored.
int wait_enter_or_esc();

// Creates output_file_name + type (".one" or ".two") as output_stream,
// replacing any old file. Returns 1, or -1 after "Can't open output file".
int open_output_file(const char* type);
// Hands the bytes the port holds on to the printer before the operator is
// asked to wait for it (retrying and asking as send_byte does). 1, or -1
// when the operator quit. Nothing to do for files.
int deliver_taken_bytes();
// Ends the output of a side: closes output_stream, or hands the port its
// last buffered bytes (when the side completed) and closes the connection.
// Returns 1, or -1 after a message when the output did not arrive whole.
int end_output(bool completed);

// Menu actions of the Printer menu; both return true.
bool output_file_name_dialog();
bool printer_retries_dialog();

}  // namespace engine
