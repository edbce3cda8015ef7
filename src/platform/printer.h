#pragma once
// The parallel printer ports LPT1 and LPT2 (printers 0 and 1), named by the
// environment variables LPT1 and LPT2: a device or file path, or "|command"
// for a spooler that takes the job on its standard input. Unset they are
// /dev/lp0 and /dev/lp1. A path outside /dev that does not exist yet is
// created; a file is appended to, so it collects every job.
//
// Bytes are buffered. A port answers with the time-out status, as the PC
// printer service does, when it cannot be opened or takes no byte at all
// within the port time-out; a port that takes bytes slowly (a reader that
// drains a pipe a little at a time) never times out.
//
// A job is what goes between an open (the first byte) and printer_end_job:
// one job per sheet side.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/process.h"

namespace platform {

constexpr std::uint8_t printer_status_timeout = 0x01;
constexpr std::uint8_t printer_status_selected = 0x10;

// Hands one byte to the port, opening it first when needed. The status has
// printer_status_timeout set when the byte was not taken.
[[nodiscard]] std::uint8_t printer_print_char(int printer, std::uint8_t byte);
// Pushes the buffered bytes to the port; time-out status when the port took
// none of them within the time-out.
std::uint8_t printer_flush(int printer);

// What a piece of a flush did: the status, as printer_flush gives it, and
// the bytes still buffered.
struct FlushPiece {
    std::uint8_t status = 0;
    std::size_t left = 0;
};
// printer_flush that returns once the slice is over and some byte has moved,
// so that the caller can look at other things while a slow port drains; it
// gives the time-out status only when the port took no byte at all within
// the port time-out. Call it again while bytes are left.
[[nodiscard]] FlushPiece printer_flush_for(int printer, std::chrono::milliseconds slice);

enum class PortEnd : std::uint8_t {
    done,       // every byte went out; a spooler command ended with success
    failed,     // buffered bytes were lost, or the spooler command failed
    timed_out,  // the spooler command is still running after the port time-out
                // (or a termination signal came while waiting for it)
    waiting,    // printer_end_job_for only: the slice is over, the time-out not yet
};

// Ends the job: the connection is closed and a spooler command is waited for,
// at most the port time-out. After timed_out, call it again to wait again, or
// printer_abandon_job to give up. Done when the port is not open.
[[nodiscard]] PortEnd printer_end_job(int printer);
// printer_end_job that waits at most the slice, so that the caller can look
// at other things while a spooler command is slow to end: waiting until the
// slices add up to the port time-out, then timed_out. Call it again after
// either to wait on.
[[nodiscard]] PortEnd printer_end_job_for(int printer, std::chrono::milliseconds slice);
// Gives up waiting for the spooler command of a job that timed out: it is
// left to finish on its own (and reaped once it has). Nothing else is lost:
// it had every byte.
void printer_abandon_job(int printer);

// The first line the spooler command of the last job wrote to its standard
// error, as code page 437 (control characters as blanks, trailing blanks
// dropped); empty when it wrote none or the port is no spooler.
[[nodiscard]] std::string printer_command_message(int printer);

// printer_end_job, waiting for as long as the spooler command runs (a
// termination signal gives up on it). False when bytes were lost or the
// command failed. Harmless when the port is not open.
bool printer_close(int printer);

// How the spooler command of the port's last job ended, once it has: at the
// job's end, or at once when it stopped taking the job before its end.
// Nothing while it runs, for a port that is no spooler, and before a job.
[[nodiscard]] std::optional<ChildEnd> printer_command_end(int printer);

// What the port stands for from now on in place of its variable: a device
// or file path, or "|command". Empty puts the variable back.
void set_port_target(int printer, std::string target);

// How many times a byte has been offered to the port (every attempt counts).
[[nodiscard]] std::uint64_t printer_offers(int printer);

// How long one attempt may wait for the port (a few seconds by default).
void set_printer_timeout(std::chrono::milliseconds timeout);

}  // namespace platform
