/*
 * Shows help text in a framed window and holds the user in a key loop until Enter or Esc leaves
 * it. Pages count from 1 here and become a 0-based index when drawn. The window has 21 inner rows,
 * the last of which holds the key line.
 */
#include "shell/help.h"

#include <cstdio>

#include "platform/keys.h"
#include "platform/screen.h"
#include "shell/colours.h"
#include "shell/help_text.h"
#include "shell/startup.h"
#include "tui/keyboard.h"
#include "tui/window.h"

namespace shell {
namespace {

int open_help_window(const char* title) {
    return open_class_window(3, 2, 78, 24, help_colours, tui::BorderKind::single, title);
}

void draw_page(int page_number) {
    const HelpPage& page = help_page(page_number - 1);
    tui::put_string_at(page.column, 1, page.text);
    char number[24];
    std::snprintf(number, sizeof number, "Page %d ", page_number);
    // Written after the page text because both use row 1. A two-digit number ends at column 74,
    // the last one inside the frame.
    tui::put_string_at(67, 1, number);
    tui::put_string_at(1, 21, help_key_line(page_number));
}

}  // namespace

bool show_help() {
    int window = open_help_window(" Foldrex Help ");
    int page_number = 1;
    draw_page(page_number);
    for (;;) {
        std::uint16_t key = tui::read_key();
        // On the last page Enter leaves, while Page Down is ignored.
        bool last = page_number == help_page_count;
        if ((key == platform::keys::enter || key == platform::keys::pgdn) && !last) {
            ++page_number;
        } else if (key == platform::keys::pgup && page_number > 1) {
            --page_number;
        } else if (key == platform::keys::esc || (key == platform::keys::enter && last)) {
            break;
        } else {
            continue;
        }
        // Removes rows that a shorter page would not overwrite.
        platform::clear_clip();
        draw_page(page_number);
    }
    tui::close_window(static_cast<std::int16_t>(window));
    return true;
}

bool show_documentation_note() {
    int window = open_help_window(" Printing the Documentation ");
    platform::goto_xy(1, 1);
    platform::put_string(documentation_text());
    tui::put_string_at(1, 21, documentation_key_line());
    for (;;) {
        std::uint16_t key = tui::read_key();
        if (key == platform::keys::enter || key == platform::keys::esc) break;
    }
    tui::close_window(static_cast<std::int16_t>(window));
    return true;
}

}  // namespace shell
