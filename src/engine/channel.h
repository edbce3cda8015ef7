#pragma once
// The one path of every printer byte: to LPT1 or LPT2 with retries and the
// operator's time-out answer, or into the output file of the side. The
// operator is asked whether to go on every so many bytes (a few dozen on a
// port, which may take them slowly; a few thousand into a file), so a print
// run stops within a blink of Esc, between any two bytes.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string_view>
#include <vector>

namespace engine {

// Bytes between two looks at the keyboard, on a port and into a file. The
// first byte of a side is always preceded by one.
inline constexpr int port_bytes_per_key_check = 64;
inline constexpr int file_bytes_per_key_check = 4096;
// How long the bytes a port holds may drain before the keyboard is looked at
// again, when they are handed on before a pause or at a side's end.
inline constexpr std::chrono::milliseconds port_flush_slice{50};

// Where the bytes of sides printed to files go in place of the output file,
// for a caller that keeps its files itself (foldrex-print writes them under
// a temporary name), a run of bytes at a time: false from it is a write
// error. An empty sink gives the output file back.
using FileSink = std::function<bool(const std::uint8_t* bytes, std::size_t n)>;

// The channel's state within a job.
struct Channel {
    // The output file of the side being printed to files; null otherwise.
    std::FILE* output_stream = nullptr;
    // Bytes of the side taken but not yet written to its file: written a
    // block at a time, and at the side's end whatever became of the side.
    std::vector<std::uint8_t> file_buffer;
    std::size_t file_buffered = 0;
    // The caller's own destination of file output, when it has one.
    FileSink file_sink;
    // The operator gave up on the port at the time-out prompt: the bytes it
    // holds were never taken by the printer.
    bool port_given_up = false;
    // Bytes that may still go before the operator is asked again; at 0 the
    // next byte asks first.
    int bytes_before_key_check = 0;
};

struct Job;

// True while the output file of a side is open.
[[nodiscard]] bool output_file_open(const Job& job);

// Delivers one byte. Returns 1, or -1 when the operator quit or the output
// file could not be written.
int send_byte(Job& job, std::uint8_t b);
// Delivers n bytes in order, exactly as n calls of send_byte would.
int send_bytes(Job& job, const std::uint8_t* bytes, std::size_t n);
// send_byte for each byte up to the terminator; stops at the first failure.
int send_string(Job& job, const char* s);
// Carriage return and line feed.
int send_line_end(Job& job);

// Creates output_file_name + type (".one" or ".two") as the side's output
// file, replacing any old file. Returns 1, or -1 after "Can't open output
// file".
[[nodiscard]] int open_output_file(Job& job, std::string_view type);
// Proves that output_file_name + type can be made, and removes it again;
// false after the message.
[[nodiscard]] bool can_create_output_file(Job& job, std::string_view type);
// Hands the bytes the port holds on to the printer before the operator is
// asked to wait for it (retrying and asking as send_byte does), looking at
// the keyboard between pieces. 1, or -1 when the operator quit. Nothing to
// do for files.
int deliver_taken_bytes(Job& job);
// Ends the output of a side: writes and closes the output file, or hands
// the port its last buffered bytes and closes the connection, waiting for a
// spooler command at most the port time-out at a time (the operator is
// asked whether to wait again). Returns 1, or -1 after a message when the
// output did not arrive whole, or when the side had not completed.
int end_output(Job& job, bool completed);

}  // namespace engine
