#include "engine/channel.h"

#include <cstdio>
#include <string>

#include "engine/operator.h"
#include "engine/settings.h"
#include "platform/dos.h"
#include "platform/printer.h"

namespace engine {

namespace {

// The output file of the side being printed to files; null otherwise.
std::FILE* output_stream = nullptr;

FileSink file_sink;

// The operator gave up on the port at the time-out prompt: the bytes it holds
// were never taken by the printer.
bool port_given_up = false;

// The platform's number of the port: 0 for LPT1, 1 for LPT2.
int port_number() { return static_cast<int>(settings.output_port); }

void report(std::string_view message) { current_operator().show_error(message); }

bool keep_printing() { return current_operator().keep_printing(); }

// Tries one delivery to the port as often as the retries allow, then asks the
// operator; the same for a byte and for the bytes left at a side's end.
template <class Attempt>
int deliver_to_port(Attempt attempt) {
    for (;;) {
        for (int tries = 1; tries <= settings.printer_retries; ++tries) {
            if (!keep_printing()) return -1;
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

}  // namespace

void set_file_sink(FileSink sink) { file_sink = std::move(sink); }

int send_byte(std::uint8_t b) {
    if (output_to_files()) {
        if (!keep_printing()) return -1;
        if (file_sink ? !file_sink(&b, 1) : (!output_stream || std::fputc(b, output_stream) == EOF)) {
            report("Error writing output file");
            return -1;
        }
        return 1;
    }
    const int printer = port_number();
    return deliver_to_port([&] { return platform::printer_print_char(printer, b); });
}

int send_string(const char* s) {
    for (; *s; ++s)
        if (send_byte(static_cast<std::uint8_t>(*s)) < 0) return -1;
    return 1;
}

int send_line_end() {
    if (send_byte(13) < 0) return -1;
    return send_byte(10);
}

bool output_file_open() { return output_stream != nullptr; }

int open_output_file(std::string_view type) {
    if (output_stream) std::fclose(output_stream);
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
    return deliver_to_port([&] { return platform::printer_flush(printer); });
}

int end_output(bool completed) {
    if (output_to_files()) {
        if (!output_stream) return 1;
        // Buffered bytes reach the disk here; a full disk shows up now.
        bool written = std::fclose(output_stream) == 0;
        output_stream = nullptr;
        if (completed && !written) {
            report("Error writing output file");
            return -1;
        }
        return written ? 1 : -1;
    }
    const int printer = port_number();
    const bool given_up = port_given_up;
    port_given_up = false;
    if (!completed) {
        // Bytes the port took are the printer's, so a side the operator
        // stopped still delivers them (one attempt); only after a given-up
        // time-out are they dropped.
        if (!given_up) platform::printer_flush(printer);
        platform::printer_close(printer);
        return -1;
    }
    if (deliver_taken_bytes() < 0) {
        port_given_up = false;
        platform::printer_close(printer);
        return -1;
    }
    if (!platform::printer_close(printer)) {
        report("Printer command failed");
        return -1;
    }
    return 1;
}

}  // namespace engine
