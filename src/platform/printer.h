#pragma once
// The parallel printer ports LPT1 and LPT2 (printers 0 and 1), named by the
// environment variables LPT1 and LPT2: a device or file path, or "|command"
// for a spooler that takes the job on its standard input. Unset they are
// /dev/lp0 and /dev/lp1. Bytes are buffered; a port that cannot be opened or
// does not drain within the port time-out answers with the time-out status,
// as the PC printer service does.
#include <chrono>
#include <cstdint>

namespace platform {

constexpr std::uint8_t printer_status_timeout = 0x01;
constexpr std::uint8_t printer_status_selected = 0x10;

// Hands one byte to the port, opening it first when needed. The status has
// printer_status_timeout set when the byte was not taken.
std::uint8_t printer_print_char(int printer, std::uint8_t byte);
// Pushes the buffered bytes to the port; time-out status when they are not
// taken within the time-out.
std::uint8_t printer_flush(int printer);
// Ends the connection (one job per side for a spooler). False when buffered
// bytes were lost or the spooler command exited non-zero. Harmless when the
// port is not open.
bool printer_close(int printer);

// How many times a byte has been offered to the port (every attempt counts).
std::uint64_t printer_offers(int printer);

// How long one attempt may wait for the port (a few seconds by default).
void set_printer_timeout(std::chrono::milliseconds timeout);

}  // namespace platform
