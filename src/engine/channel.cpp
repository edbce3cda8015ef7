#include "engine/channel.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/job.h"
#include "engine/operator.h"
#include "engine/settings.h"
#include "platform/dos.h"
#include "platform/printer.h"
#include "platform/signals.h"

namespace engine {

namespace {

constexpr std::size_t file_block = 64 * 1024;

// The platform's number of the port: 0 for LPT1, 1 for LPT2.
int port_number(const Job& job) { return static_cast<int>(job.settings.output_port); }

void report(const Job& job, std::string_view message) { job.op.show_error(message); }

bool keep_printing(const Job& job) { return job.op.keep_printing(); }

// Tries one delivery to the port as often as the retries allow, then asks the
// operator; the same for a byte and for the bytes left at a side's end. The
// keyboard is looked at before every attempt after a time-out (each one
// waited the port time-out) and, when first_checked is false, before the
// first one too.
template <class Attempt>
int deliver_to_port(Job& job, Attempt attempt, bool first_checked) {
    for (;;) {
        for (int tries = 1; tries <= job.settings.printer_retries; ++tries) {
            if (!first_checked && !keep_printing(job)) return -1;
            first_checked = false;
            if (!(attempt() & platform::printer_status_timeout)) {
                job.channel.port_given_up = false;  // the port takes bytes again
                return 1;
            }
        }
        if (!job.op.retry_printer()) {
            job.channel.port_given_up = true;
            return -1;
        }
    }
}

bool write_file_buffer(Channel& channel) {
    const std::size_t n = channel.file_buffered;
    channel.file_buffered = 0;
    return n == 0 || (channel.output_stream &&
                      std::fwrite(channel.file_buffer.data(), 1, n, channel.output_stream) == n);
}

int put_in_file(Job& job, const std::uint8_t* bytes, std::size_t n) {
    Channel& channel = job.channel;
    if (channel.file_sink) {
        if (channel.file_sink(bytes, n)) return 1;
        report(job, "Error writing output file");
        return -1;
    }
    if (!channel.output_stream) {
        report(job, "Error writing output file");
        return -1;
    }
    std::size_t& file_buffered = channel.file_buffered;
    if (channel.file_buffer.size() != file_block) channel.file_buffer.resize(file_block);
    while (n > 0) {
        const std::size_t take = std::min(n, file_block - file_buffered);
        std::memcpy(channel.file_buffer.data() + file_buffered, bytes, take);
        file_buffered += take;
        bytes += take;
        n -= take;
        if (file_buffered == file_block && !write_file_buffer(channel)) {
            report(job, "Error writing output file");
            return -1;
        }
    }
    return 1;
}

int put_on_port(Job& job, const std::uint8_t* bytes, std::size_t n) {
    const int printer = port_number(job);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t b = bytes[i];
        if (deliver_to_port(job, [&] { return platform::printer_print_char(printer, b); }, true) < 0)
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
int end_port_job(const Job& job, int printer, bool completed) {
    for (;;) {
        switch (platform::printer_end_job_for(printer, port_flush_slice)) {
        case platform::PortEnd::waiting:
            // A look at the keyboard between slices of the wait, as while a
            // slow port drains: the screen shows the wait (a time-out box
            // answered is gone) and Esc is taken.
            if (platform::termination_requested() || (completed && !keep_printing(job))) {
                platform::printer_abandon_job(printer);
                return -1;
            }
            break;
        case platform::PortEnd::done:
            return completed ? 1 : -1;
        case platform::PortEnd::failed:
            if (completed) report(job, command_failed_text(printer));
            return -1;
        case platform::PortEnd::timed_out:
            if (!completed || platform::termination_requested() ||
                !job.op.retry_printer()) {
                platform::printer_abandon_job(printer);
                return -1;
            }
            break;
        }
    }
}

int end_file_output(Job& job, bool completed) {
    Channel& channel = job.channel;
    if (!channel.output_stream) {
        channel.file_buffered = 0;
        return 1;
    }
    // The last block and the stream's own buffer reach the disk here; a full
    // disk shows up now.
    bool written = write_file_buffer(channel);
    written = std::fclose(channel.output_stream) == 0 && written;
    channel.output_stream = nullptr;
    if (completed && !written) {
        report(job, "Error writing output file");
        return -1;
    }
    return written ? 1 : -1;
}

int end_port_output(Job& job, bool completed) {
    const int printer = port_number(job);
    if (completed && deliver_taken_bytes(job) < 0) completed = false;
    // Bytes the port took are the printer's, so a side the operator stopped
    // still delivers them (one attempt); only after a given-up time-out are
    // they dropped.
    if (!completed && !job.channel.port_given_up) (void)platform::printer_flush(printer);
    job.channel.port_given_up = false;
    return end_port_job(job, printer, completed);
}

}  // namespace

int send_bytes(Job& job, const std::uint8_t* bytes, std::size_t n) {
    const bool files = output_to_files(job.settings);
    const int stretch = files ? file_bytes_per_key_check : port_bytes_per_key_check;
    int& bytes_before_key_check = job.channel.bytes_before_key_check;
    while (n > 0) {
        int left = bytes_before_key_check;
        if (left == 0) {
            if (!keep_printing(job)) return -1;
            left = stretch;
        }
        const std::size_t take = std::min(n, static_cast<std::size_t>(left));
        // Counted only once delivered: after a failure the next byte looks
        // at the keyboard first.
        if ((files ? put_in_file(job, bytes, take) : put_on_port(job, bytes, take)) < 0) {
            bytes_before_key_check = 0;
            return -1;
        }
        bytes_before_key_check = left - static_cast<int>(take);
        bytes += take;
        n -= take;
    }
    return 1;
}

int send_byte(Job& job, std::uint8_t b) { return send_bytes(job, &b, 1); }

int send_string(Job& job, const char* s) {
    return send_bytes(job, reinterpret_cast<const std::uint8_t*>(s), std::strlen(s));
}

int send_line_end(Job& job) { return send_string(job, "\r\n"); }

bool output_file_open(const Job& job) { return job.channel.output_stream != nullptr; }

int open_output_file(Job& job, std::string_view type) {
    Channel& channel = job.channel;
    if (channel.output_stream) std::fclose(channel.output_stream);
    channel.file_buffered = 0;
    channel.bytes_before_key_check = 0;
    int error = 0;
    channel.output_stream = platform::dos::open_file(
        std::string(job.settings.output_file_name).append(type), "wb", error);
    if (!channel.output_stream) {
        report(job, "Can't open output file");
        return -1;
    }
    return 1;
}

bool can_create_output_file(Job& job, std::string_view type) {
    if (open_output_file(job, type) < 0) return false;
    std::fclose(job.channel.output_stream);
    job.channel.output_stream = nullptr;
    platform::dos::delete_file(std::string(job.settings.output_file_name).append(type));
    return true;
}

int deliver_taken_bytes(Job& job) {
    if (output_to_files(job.settings)) return 1;
    const int printer = port_number(job);
    // In pieces, with a look at the keyboard before each: a slow reader may
    // take seconds for what the port holds.
    std::size_t left = 1;
    while (left > 0) {
        auto piece = [&] {
            const platform::FlushPiece p = platform::printer_flush_for(printer, port_flush_slice);
            left = p.left;
            return p.status;
        };
        if (deliver_to_port(job, piece, false) < 0) return -1;
    }
    return 1;
}

int end_output(Job& job, bool completed) {
    // The next side starts with a look at the keyboard.
    job.channel.bytes_before_key_check = 0;
    return output_to_files(job.settings) ? end_file_output(job, completed)
                                         : end_port_output(job, completed);
}

}  // namespace engine
