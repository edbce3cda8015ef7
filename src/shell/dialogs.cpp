/*
 * Runs small modal dialogs that take a file name or a number, and reports failures in an error
 * box. A rejected entry brings up the box over the dialog, after which the same field is edited
 * again. Accepted values go into the shared job(): a chosen file or a directory move changes the
 * document name first, then drops the old analysis and redraws the status, so the status never
 * shows counts of the previous text. The dialogs close their own window on Esc as on success.
 */
#include "shell/dialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/document.h"
#include "engine/settings.h"
#include "platform/ascii.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "shell/colours.h"
#include "shell/picklist.h"
#include "shell/place.h"
#include "shell/startup.h"
#include "shell/status.h"
#include "tui/keyboard.h"
#include "tui/window.h"

namespace shell {

// The 4 extra columns are the two borders and one blank on each side of the text. "Invalid number"
// has 14 characters, so with a least width of 27 the box spans columns 26 to 52 and the text
// starts at inner column 6.
int open_error_box(std::string_view text, int least_width, int& width) {
    const int length = static_cast<int>(text.size());
    width = std::max(length + 4, least_width);
    const int left = (80 - width) / 2;
    const int h =
        open_class_window(left, 11, left + width - 1, 14, warning_colours, tui::BorderKind::double_line, " Error ");
    tui::put_string_at((width - length) / 2, 1, text);
    return h;
}

void show_error(std::string_view message) {
    // The centred box must start at column 1 or later, so at most 78 columns
    // wide; a longer message is cut.
    message = message.substr(0, 74);
    int w = 0;
    const int h = open_error_box(message, 27, w);
    // The prompt has 23 characters; the least width of 27 keeps this column at 2 or more.
    tui::put_string_at((w - 23) / 2, 2, "Press a key to continue");
    tui::read_key();
    tui::close_window(static_cast<std::int16_t>(h));
}

void show_message(std::string_view message) {
    if (windows_active) {
        show_error(message);
        return;
    }
    // Before the windows exist the console is the bare screen.
    platform::put_string("\r\n");
    platform::put_string(message);
    platform::put_string("\r\nPress a key to continue ");
    platform::read_key();
    platform::put_string("\r\n");
}

std::uint16_t enter_number(int column, int row, std::int16_t& value, int digits) {
    // Room for nine digits and the terminator, which is why digits above 9 are refused below.
    char text[10];
    const int length = std::snprintf(text, sizeof text, "%d", value);
    // snprintf returns the full length, minus sign included, so a value too wide for the field
    // ends the entry before anything is shown.
    if (digits < 1 || digits > 9 || length > digits) return key_esc;
    for (;;) {
        platform::goto_xy(column, row);
        const std::uint16_t key =
            tui::edit_field(text, digits, job().settings.first_key_delete != 0);
        if (key == key_esc) return key_esc;
        // Accumulated wide so that nine digits cannot wrap; the stored value
        // is held at the largest the caller's 16 bits can take.
        long number = 0;
        // An empty field passes as 0, so a caller that cannot use 0 must check for it. A blank or
        // a sign is refused, and the text stays in the field for correction.
        bool valid = true;
        for (int i = 0; i < digits && text[i] != '\0'; ++i) {
            if (text[i] < '0' || text[i] > '9') {
                valid = false;
                break;
            }
            number = number * 10 + (text[i] - '0');
        }
        if (!valid) {
            show_error("Invalid number");
            continue;
        }
        // An entry of 40000 in a five-digit field is stored as 32767.
        value = static_cast<std::int16_t>(std::min<long>(number, INT16_MAX));
        return key;
    }
}

char* trim_trailing_blanks(char* text) {
    std::size_t n = std::strlen(text);
    while (n > 0 && text[n - 1] == ' ') text[--n] = '\0';
    return text;
}

// width must be at least 3 for a text that gets cut, because the subtraction is unsigned. With
// width 65, a text of 70 characters keeps its last 62 after the dots.
std::string tail_within(std::string_view text, std::size_t width) {
    constexpr std::string_view cut_mark = "...";
    if (text.size() <= width) return std::string(text);
    return std::string(cut_mark).append(text.substr(text.size() - (width - cut_mark.size())));
}

std::string& trim_trailing_blanks(std::string& text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

namespace {

constexpr int name_field = 65;

// "Path = C:\DIR" on row 1 with the rest of the path area blanked.
void show_path() {
    const int drive = platform::dos::current_drive();
    std::string dir;
    if (platform::dos::current_directory(drive, dir) != 0) return;
    const std::string path =
        tail_within(std::string(1, static_cast<char>('A' + drive)) + ":\\" + dir, name_field);
    // Padding to the full 65 columns wipes the end of a longer path shown before: "C:\DOS" is
    // followed by 59 blanks.
    tui::put_string_at(2, 1, "Path = " + path);
    tui::put_spaces(name_field - static_cast<int>(path.size()));
}

bool is_template(const char* text) {
    return text[0] == '\0' || std::strpbrk(text, "*?") != nullptr;
}

void refresh_after_change() {
    engine::invalidate_analysis(job().document);
    refresh_status();
}

}  // namespace

int enter_file_name() {
    // The zero fill supplies the terminator, which string::copy does not write.
    char buffer[name_field + 1] = {};
    job().document.name.copy(buffer, name_field);
    const int h = open_class_window(3, 3, 78, 6, information_colours, tui::BorderKind::single, " Enter filename ");
    bool list_now = false;  // straight to the pick list after a directory move
    // A name kept after Esc means what it meant here: a drive switched on
    // the way is switched back.
    const Place opened_at = current_place();
    for (;;) {
        if (!list_now) {
            show_path();
            tui::put_string_at(2, 2, "File = ");
            const std::uint16_t key =
                tui::edit_field(buffer, name_field, job().settings.first_key_delete != 0);
            trim_trailing_blanks(buffer);
            if (key == key_esc) {
                tui::close_window(static_cast<std::int16_t>(h));
                // After a directory move the name is empty, and the new drive and directory are
                // kept.
                if (!job().document.name.empty()) return_to(opened_at);
                return key_esc;
            }
            if (buffer[0] != '\0' && buffer[1] == ':') {
                const char letter = platform::ascii_upper(buffer[0]);
                platform::dos::set_current_drive(letter - 'A');
                // A bare "D:" just switches the drive; the field is emptied and the path row
                // redrawn.
                if (buffer[2] == '\0') {
                    buffer[0] = '\0';
                    tui::put_spaces_at(9, 2, 2);
                    continue;
                }
            }
        }
        list_now = false;
        if (is_template(buffer)) {
            std::string picked = buffer;
            // Leaving the list returns to the field, since list_now is already false.
            if (!pick_file(picked)) continue;
            picked.copy(buffer, name_field);
            buffer[std::min<std::size_t>(picked.size(), name_field)] = '\0';
        }
        if (can_open_for_reading(buffer)) {
            tui::close_window(static_cast<std::int16_t>(h));
            job().document.name = buffer;
            refresh_after_change();
            return 1;
        }
        // What does not open as a file is tried as a directory, whether typed or picked.
        if (platform::dos::change_directory(buffer) != 0) {
            show_error("Invalid input");
            continue;
        }
        tui::put_spaces_at(9, 2, name_field);
        buffer[0] = '\0';
        job().document.name.clear();
        refresh_after_change();
        // show_path writes into the active window, so the dialog is selected again after the
        // status refresh.
        tui::select_window(static_cast<std::int16_t>(h));
        show_path();
        // The buffer is now empty and counts as a template, so the next pass lists the new
        // directory.
        list_now = true;
    }
}

bool set_tab_columns() {
    const int h = open_class_window(30, 10, 50, 12, information_colours, tui::BorderKind::single, " Set tab columns ");
    tui::put_string_at(2, 1, "Tab columns :-");
    std::int16_t value = job().settings.tab_columns;
    for (;;) {
        // Two digits limit the value to 99, which fits the 8-bit setting; 0 is refused below.
        if (enter_number(17, 1, value, 2) == key_esc) break;
        if (value == 0) {
            show_error("Invalid tab columns");
            continue;
        }
        engine::set_tab_columns(job(), static_cast<std::uint8_t>(value));
        break;
    }
    tui::close_window(static_cast<std::int16_t>(h));
    return true;
}

}  // namespace shell
