#include "engine/channel.h"

#include <algorithm>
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

// The platform's number of the port: 0 for LPT1, 1 for LPT2.
int port_number(const Job& job) { return static_cast<int>(job.settings.output_port); }

void report(const Job& job, std::string_view message) { job.op.show_error(message); }

// The end of a stopped side goes out without asking anybody.
bool keep_printing(const Job& job) { return job.channel.ending_stopped_side || job.op.keep_printing(); }

// Tries one delivery to the port as often as the retries allow, then asks the
// operator; the same for a byte and for the bytes left at a side's end. The
// keyboard is looked at before every attempt after a time-out (each one
// waited the port time-out) and, when first_checked is false, before the
// first one too.
template <class Attempt>
int deliver_to_port(Job& job, Attempt attempt, bool first_checked) {
    for (;;) {
        const int retries = job.channel.ending_stopped_side ? 1 : job.settings.printer_retries;
        for (int tries = 1; tries <= retries; ++tries) {
            if (!first_checked && !keep_printing(job)) return -1;
            first_checked = false;
            if (!(attempt() & platform::printer_status_timeout)) {
                job.channel.port_given_up = false;  // the port takes bytes again
                return 1;
            }
        }
        if (job.channel.ending_stopped_side || !job.op.retry_printer()) {
            job.channel.port_given_up = true;
            return -1;
        }
    }
}

int put_in_file(Job& job, const std::uint8_t* bytes, std::size_t n) {
    Channel& channel = job.channel;
    if (channel.file_sink) {
        if (channel.file_sink(bytes, n)) return 1;
        report(job, "Error writing output file");
        return -1;
    }
    if (!channel.side_file_open || !channel.side_files.back()->write(bytes, n)) {
        report(job, "Error writing output file");
        return -1;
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

// The side's file is whole once the run commits its files; a full disk
// shows up then at the latest.
int end_file_output(Job& job) {
    job.channel.side_file_open = false;
    return 1;
}

// The host path of the side's file, found as DOS finds a name to create.
bool side_file_path(const Job& job, std::string_view type, std::string& host) {
    return platform::dos::host_path(std::string(job.settings.output_file_name).append(type), host,
                                    platform::dos::Resolve::parent_exists) == platform::dos::ok;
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

void end_stopped_side(Job& job) {
    Channel& channel = job.channel;
    if (!channel.side_end) return;
    const auto side_end = std::move(channel.side_end);
    channel.side_end = {};
    // The printer's next job starts clean only after the side's end; a
    // port that took nothing more would not take that either.
    if (output_to_files(job.settings) || channel.port_given_up) return;
    channel.ending_stopped_side = true;
    (void)side_end(job);
    channel.ending_stopped_side = false;
}

void end_interrupted_output(Job& job) {
    if (!job.channel.side_end) return;
    end_stopped_side(job);
    (void)end_output(job, false);
}

int send_string(Job& job, const char* s) {
    return send_bytes(job, reinterpret_cast<const std::uint8_t*>(s), std::strlen(s));
}

int send_line_end(Job& job) { return send_string(job, "\r\n"); }

bool output_file_open(const Job& job) { return job.channel.side_file_open; }

int open_output_file(Job& job, std::string_view type) {
    Channel& channel = job.channel;
    channel.bytes_before_key_check = 0;
    channel.side_file_open = false;
    auto file = std::make_unique<platform::OutputFile>();
    std::string host;
    if (!side_file_path(job, type, host) || !file->open(host)) {
        report(job, "Can't open output file");
        return -1;
    }
    channel.side_files.push_back(std::move(file));
    channel.side_file_open = true;
    return 1;
}

int commit_output_files(Job& job) {
    Channel& channel = job.channel;
    channel.side_file_open = false;
    std::vector<platform::OutputFile*> files;
    for (const auto& file : channel.side_files) files.push_back(file.get());
    const bool whole = platform::commit_together(files) == nullptr;
    channel.side_files.clear();
    if (whole) return 1;
    report(job, "Error writing output file");
    return -1;
}

void abandon_output_files(Job& job) {
    job.channel.side_file_open = false;
    job.channel.side_files.clear();
}

bool can_create_output_file(Job& job, std::string_view type) {
    platform::OutputFile probe;
    std::string host;
    if (!side_file_path(job, type, host) || !probe.open(host)) {
        report(job, "Can't open output file");
        return false;
    }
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
    return output_to_files(job.settings) ? end_file_output(job) : end_port_output(job, completed);
}

}  // namespace engine
