#include "engine/channel.h"

#include <cstring>
#include <string>

#include "engine/document.h"
#include "engine/settings.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/keys.h"
#include "platform/printer.h"
#include "shell/colours.h"
#include "shell/dialogs.h"
#include "shell/startup.h"
#include "tui/keyboard.h"
#include "tui/window.h"

namespace engine {

std::FILE* output_stream = nullptr;

namespace {

using platform::keys::enter;
using platform::keys::esc;

// The operator gave up on the port at the time-out prompt: the bytes it holds
// were never taken by the printer.
bool port_given_up = false;

int open_warning(int left, int top, int right, int bottom, const char* title) {
    return shell::open_class_window(left, top, right, bottom, shell::warning_colours, 2, title);
}

// A small warning window with a text and the Enter/Esc choice: 1 or -1.
int ask_enter_or_esc(int left, int top, int right, int bottom, const char* text) {
    int w = open_warning(left, top, right, bottom, " Error ");
    tui::put_string_at(1, 1, text);
    int answer = wait_enter_or_esc();
    tui::close_window(static_cast<std::int16_t>(w));
    return answer;
}

// Esc pressed while printing asks whether to go on; other keys are dropped.
int check_operator() {
    if (!platform::key_waiting()) return 1;
    if (tui::read_key() != esc) return 1;
    return ask_enter_or_esc(13, 18, 45, 21,
                            "     Operator pressed Esc\r\n \x11-\xd9 to continue,  Esc to quit");
}

// Tries one delivery to the port as often as the retries allow, then asks the
// operator; the same for a byte and for the bytes left at a side's end.
template <class Attempt>
int deliver_to_port(Attempt attempt) {
    for (;;) {
        for (int tries = 1; tries <= settings.printer_retries; ++tries) {
            if (check_operator() < 0) return -1;
            if (!(attempt() & platform::printer_status_timeout)) {
                port_given_up = false;  // the port takes bytes again
                return 1;
            }
        }
        if (ask_enter_or_esc(25, 11, 55, 14,
                             "      Printer timeout\r\n \x11-\xd9 to retry, Esc to quit") < 0) {
            port_given_up = true;
            return -1;
        }
    }
}

bool readable(const std::string& dos_name) {
    std::FILE* f = shell::open_for_reading(dos_name);
    if (!f) return false;
    std::fclose(f);
    return true;
}

// A dot in the last component of the name is a file type.
bool has_file_type(const char* name) {
    const char* base = name;
    for (const char* p = name; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
    return std::strchr(base, '.') != nullptr;
}

// Asks before an existing output file is replaced; true when the name may
// be used (the old file is gone).
bool may_replace(const std::string& name) {
    if (!readable(name)) return true;
    int w = open_warning(25, 13, 54, 16, " Warning ");
    tui::put_string_at(1, 1, "File " + name + " already exists");
    tui::put_string_at(6, 2, "Overwrite? y or n ");
    char answer = tui::ask_key("YN");
    tui::close_window(static_cast<std::int16_t>(w));
    if (answer != 'Y') return false;
    if (platform::dos::delete_file(name) != 0) {
        shell::show_error("Can't delete old file");
        return false;
    }
    return true;
}

// The dialog's proof that both files can be made; they are removed again.
bool can_create(const char* type) {
    if (open_output_file(type) < 0) return false;
    std::fclose(output_stream);
    output_stream = nullptr;
    platform::dos::delete_file(std::string(settings.output_file_name) + type);
    return true;
}

}  // namespace

int send_byte(std::uint8_t b) {
    if (output_to_files()) {
        if (check_operator() < 0) return -1;
        if (!output_stream || std::fputc(b, output_stream) == EOF) {
            shell::show_error("Error writing output file");
            return -1;
        }
        return 1;
    }
    const int printer = settings.output_port;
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

int wait_enter_or_esc() {
    while (platform::key_waiting()) tui::read_key();
    for (;;) {
        std::uint16_t key = tui::read_key();
        if (key == enter) return 1;
        if (key == esc) {
            close_document();
            return -1;
        }
    }
}

int open_output_file(const char* type) {
    if (output_stream) std::fclose(output_stream);
    int error = 0;
    output_stream =
        platform::dos::open_file(std::string(settings.output_file_name) + type, "wb", error);
    if (!output_stream) {
        shell::show_error("Can't open output file");
        return -1;
    }
    return 1;
}

int deliver_taken_bytes() {
    if (output_to_files()) return 1;
    const int printer = settings.output_port;
    return deliver_to_port([&] { return platform::printer_flush(printer); });
}

int end_output(bool completed) {
    if (output_to_files()) {
        if (!output_stream) return 1;
        // Buffered bytes reach the disk here; a full disk shows up now.
        bool written = std::fclose(output_stream) == 0;
        output_stream = nullptr;
        if (completed && !written) {
            shell::show_error("Error writing output file");
            return -1;
        }
        return written ? 1 : -1;
    }
    const int printer = settings.output_port;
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
        shell::show_error("Printer command failed");
        return -1;
    }
    return 1;
}

bool output_file_name_dialog() {
    int w = shell::open_class_window(10, 3, 79, 7, shell::information_colours, 1,
                                     " Output filename ");
    tui::put_string_at(2, 1, "Enter the file name. 'Foldrex' will automatically supply the");
    tui::put_string_at(2, 2, "file type, .one for the first side and .two for the second.");
    char copy[sizeof settings.output_file_name];
    std::memcpy(copy, settings.output_file_name, sizeof copy);
    char* name = settings.output_file_name;
    for (;;) {
        tui::put_string_at(2, 3, "");
        if (tui::edit_field(name, 65, true) == esc) {
            std::memcpy(name, copy, sizeof copy);
            tui::close_window(static_cast<std::int16_t>(w));
            return true;
        }
        if (has_file_type(name)) {
            shell::show_error("The file type should not be entered");
            continue;
        }
        if (!may_replace(std::string(name) + ".one") || !may_replace(std::string(name) + ".two"))
            continue;
        if (!can_create(".one") || !can_create(".two")) continue;
        break;
    }
    set_output_port(2);
    tui::close_window(static_cast<std::int16_t>(w));
    return true;
}

bool printer_retries_dialog() {
    int w = shell::open_class_window(25, 8, 55, 11, shell::information_colours, 1,
                                     " Printer retries ");
    for (;;) {
        tui::put_string_at(6, 1,
                           "Current setting = " + std::to_string(settings.printer_retries) +
                               "\r\n Enter value (1-9) or ESC ");
        char field[2] = {static_cast<char>('0' + settings.printer_retries), 0};
        if (tui::edit_field(field, 1, settings.first_key_delete != 0) == esc) break;
        if (field[0] >= '1' && field[0] <= '9') {
            set_printer_retries(static_cast<std::uint8_t>(field[0] - '0'));
            break;
        }
        shell::show_error("Enter a value from 1 to 9 please");
        tui::scroll_window(0);
    }
    tui::close_window(static_cast<std::int16_t>(w));
    return true;
}

}  // namespace engine
