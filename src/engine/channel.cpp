#include "engine/channel.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/operator.h"
#include "engine/settings.h"
#include "platform/dos.h"
#include "platform/printer.h"
#include "platform/signals.h"

namespace engine {

namespace {

// The output file of the side being printed to files; null otherwise.
std::FILE* output_stream = nullptr;

// Bytes of the side taken but not yet written to its file: written a block at
// a time, and at the side's end whatever became of the side.
constexpr std::size_t file_block = 64 * 1024;
std::array<std::uint8_t, file_block> file_buffer;
std::size_t file_buffered = 0;

// The caller's own destination of file output, when it has one.
FileSink file_sink;

// The operator gave up on the port at the time-out prompt: the bytes it holds
// were never taken by the printer.
bool port_given_up = false;

// Bytes that may still go before the operator is asked again; at 0 the next
// byte asks first.
int bytes_before_key_check = 0;

// The platform's number of the port: 0 for LPT1, 1 for LPT2.
int port_number() { return static_cast<int>(settings.output_port); }

void report(std::string_view message) { current_operator().show_error(message); }

bool keep_printing() { return current_operator().keep_printing(); }

// Tries one delivery to the port as often as the retries allow, then asks the
// operator; the same for a byte and for the bytes left at a side's end. The
// keyboard is looked at before every attempt after a time-out (each one
// waited the port time-out) and, when first_checked is false, before the
// first one too.
template <class Attempt>
int deliver_to_port(Attempt attempt, bool first_checked) {
    for (;;) {
        for (int tries = 1; tries <= settings.printer_retries; ++tries) {
            if (!first_checked && !keep_printing()) return -1;
            first_checked = false;
            if (!(attempt() & platform::printer_status_timeout)) {
                port_given_up = false;  // the port takes bytes again
                return 1;
            }
        }
        if (!current_operator().retry_printer()) {
            port_given_up = true;
            return -1;
        }
    }
}

bool write_file_buffer() {
    const std::size_t n = file_buffered;
    file_buffered = 0;
    return n == 0 || (output_stream && std::fwrite(file_buffer.data(), 1, n, output_stream) == n);
}

int put_in_file(const std::uint8_t* bytes, std::size_t n) {
    if (file_sink) {
        if (file_sink(bytes, n)) return 1;
        report("Error writing output file");
        return -1;
    }
    if (!output_stream) {
        report("Error writing output file");
        return -1;
    }
    while (n > 0) {
        const std::size_t take = std::min(n, file_block - file_buffered);
        std::memcpy(file_buffer.data() + file_buffered, bytes, take);
        file_buffered += take;
        bytes += take;
        n -= take;
        if (file_buffered == file_block && !write_file_buffer()) {
            report("Error writing output file");
            return -1;
        }
    }
    return 1;
}

int put_on_port(const std::uint8_t* bytes, std::size_t n) {
    const int printer = port_number();
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t b = bytes[i];
        if (deliver_to_port([&] { return platform::printer_print_char(printer, b); }, true) < 0)
            return -1;
    }
    return 1;
}

// What the error box says about a spooler command that failed: our text,
// then the first line the command wrote to its standard error.
std::string command_failed_text(int printer) {
    std::string text = "Printer command failed";
    const std::string said = platform::printer_command_message(printer);
    if (!said.empty()) text.append(": ").append(said);
    return text;
}

// Closes the port's job. A spooler command still running after the port
// time-out is reported as the time-out: the operator may wait again, or
// leave it to finish on its own. A side that did not complete waits once
// and asks nothing more.
int end_port_job(int printer, bool completed) {
    for (;;) {
        switch (platform::printer_end_job_for(printer, port_flush_slice)) {
        case platform::PortEnd::waiting:
            // A look at the keyboard between slices of the wait, as while a
            // slow port drains: the screen shows the wait (a time-out box
            // answered is gone) and Esc is taken.
            if (platform::termination_requested() || (completed && !keep_printing())) {
                platform::printer_abandon_job(printer);
                return -1;
            }
            break;
        case platform::PortEnd::done:
            return completed ? 1 : -1;
        case platform::PortEnd::failed:
            if (completed) report(command_failed_text(printer));
            return -1;
        case platform::PortEnd::timed_out:
            if (!completed || platform::termination_requested() ||
                !current_operator().retry_printer()) {
                platform::printer_abandon_job(printer);
                return -1;
            }
            break;
        }
    }
}

int end_file_output(bool completed) {
    if (!output_stream) {
        file_buffered = 0;
        return 1;
    }
    // The last block and the stream's own buffer reach the disk here; a full
    // disk shows up now.
    bool written = write_file_buffer();
    written = std::fclose(output_stream) == 0 && written;
    output_stream = nullptr;
    if (completed && !written) {
        report("Error writing output file");
        return -1;
    }
    return written ? 1 : -1;
}

int end_port_output(bool completed) {
    const int printer = port_number();
    if (completed && deliver_taken_bytes() < 0) completed = false;
    // Bytes the port took are the printer's, so a side the operator stopped
    // still delivers them (one attempt); only after a given-up time-out are
    // they dropped.
    if (!completed && !port_given_up) (void)platform::printer_flush(printer);
    port_given_up = false;
    return end_port_job(printer, completed);
}

}  // namespace

void set_file_sink(FileSink sink) { file_sink = std::move(sink); }

int send_bytes(const std::uint8_t* bytes, std::size_t n) {
    const int stretch = output_to_files() ? file_bytes_per_key_check : port_bytes_per_key_check;
    while (n > 0) {
        int left = bytes_before_key_check;
        if (left == 0) {
            if (!keep_printing()) return -1;
            left = stretch;
        }
        const std::size_t take = std::min(n, static_cast<std::size_t>(left));
        // Counted only once delivered: after a failure the next byte looks
        // at the keyboard first.
        if ((output_to_files() ? put_in_file(bytes, take) : put_on_port(bytes, take)) < 0) {
            bytes_before_key_check = 0;
            return -1;
        }
        bytes_before_key_check = left - static_cast<int>(take);
        bytes += take;
        n -= take;
    }
    return 1;
}

int send_byte(std::uint8_t b) { return send_bytes(&b, 1); }

int send_string(const char* s) {
    return send_bytes(reinterpret_cast<const std::uint8_t*>(s), std::strlen(s));
}

int send_line_end() { return send_string("\r\n"); }

bool output_file_open() { return output_stream != nullptr; }

int open_output_file(std::string_view type) {
    if (output_stream) std::fclose(output_stream);
    file_buffered = 0;
    bytes_before_key_check = 0;
    int error = 0;
    output_stream = platform::dos::open_file(std::string(settings.output_file_name).append(type),
                                             "wb", error);
    if (!output_stream) {
        report("Can't open output file");
        return -1;
    }
    return 1;
}

bool can_create_output_file(std::string_view type) {
    if (open_output_file(type) < 0) return false;
    std::fclose(output_stream);
    output_stream = nullptr;
    platform::dos::delete_file(std::string(settings.output_file_name).append(type));
    return true;
}

int deliver_taken_bytes() {
    if (output_to_files()) return 1;
    const int printer = port_number();
    // In pieces, with a look at the keyboard before each: a slow reader may
    // take seconds for what the port holds.
    std::size_t left = 1;
    while (left > 0) {
        auto piece = [&] {
            const platform::FlushPiece p = platform::printer_flush_for(printer, port_flush_slice);
            left = p.left;
            return p.status;
        };
        if (deliver_to_port(piece, false) < 0) return -1;
    }
    return 1;
}

int end_output(bool completed) {
    // The next side starts with a look at the keyboard.
    bytes_before_key_check = 0;
    return output_to_files() ? end_file_output(completed) : end_port_output(completed);
}

}  // namespace engine
