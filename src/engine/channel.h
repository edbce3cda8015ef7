#pragma once
// The one path of every printer byte: to LPT1 or LPT2 with retries and the
// operator's time-out answer, or into the output file of the side. The
// operator is asked whether to go on every so many bytes (a few dozen on a
// port, which may take them slowly; a few thousand into a file), so a print
// run stops within a blink of Esc, between any two bytes.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/output_file.h"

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

struct Job;

// The channel's state within a job.
struct Channel {
    // The files of the sides of a run printed to files, the last one the
    // side's while side_file_open: each is written under a temporary name
    // and takes its own only when every file of the run is whole.
    std::vector<std::unique_ptr<platform::OutputFile>> side_files;
    bool side_file_open = false;
    // The caller's own destination of file output, when it has one.
    FileSink file_sink;
    // The operator gave up on the port at the time-out prompt: the bytes it
    // holds were never taken by the printer.
    bool port_given_up = false;
    // Bytes that may still go before the operator is asked again; at 0 the
    // next byte asks first.
    int bytes_before_key_check = 0;
    // The end of the side under way (its printer's reset), while one is.
    std::function<int(Job& job)> side_end;
    // That end is going out after a stop: nobody is asked, and a time-out
    // gives up at once.
    bool ending_stopped_side = false;
};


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

// A side the operator or a failure stopped on a port still gets its end
// (the printer's reset), so the printer's next job starts clean. Nothing for
// files, which a stopped run leaves as they were.
void end_stopped_side(Job& job);
// The same for a side under way when the program must end (a signal), and
// the port's job closed after it without waiting.
void end_interrupted_output(Job& job);

// Begins output_file_name + type (".one" or ".two") as the side's output
// file of the run, to replace any old file when the run's files are
// committed. Returns 1, or -1 after "Can't open output file".
[[nodiscard]] int open_output_file(Job& job, std::string_view type);
// Gives every side file of the run its name, all of them or none: 1, or -1
// after "Error writing output file", every old file left as it was. 1 when
// the run made no file.
[[nodiscard]] int commit_output_files(Job& job);
// Drops the side files of a run that did not end whole; the old files stay.
void abandon_output_files(Job& job);
// Proves that output_file_name + type could be written, leaving any old
// file as it is; false after the message.
[[nodiscard]] bool can_create_output_file(Job& job, std::string_view type);
// Hands the bytes the port holds on to the printer before the operator is
// asked to wait for it (retrying and asking as send_byte does), looking at
// the keyboard between pieces. 1, or -1 when the operator quit. Nothing to
// do for files.
int deliver_taken_bytes(Job& job);
// Ends the output of a side: ends the side's file, or hands
// the port its last buffered bytes and closes the connection, waiting for a
// spooler command at most the port time-out at a time (the operator is
// asked whether to wait again). Returns 1, or -1 after a message when the
// output did not arrive whole, or when the side had not completed.
int end_output(Job& job, bool completed);

}  // namespace engine
