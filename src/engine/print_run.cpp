#include "engine/print_run.h"

#include <algorithm>
#include <string>

#include "engine/channel.h"
#include "engine/compose.h"
#include "engine/document.h"
#include "engine/dotmatrix.h"
#include "engine/imposition.h"
#include "engine/laser.h"
#include "engine/settings.h"
#include "engine/status.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "shell/colours.h"
#include "shell/startup.h"
#include "tui/keyboard.h"
#include "tui/window.h"

namespace engine {

namespace {

const char* const ready_prompt = " Please ready the printer.\r\n Press \x11-\xd9 when ready or Esc to quit ";

void clear_window() {
    tui::scroll_window(0);
    platform::goto_xy(1, 1);
}

// ESC @ both starts and ends a dot-matrix side.
constexpr const char* dot_reset = "\x1b@";

int begin_side() {
    if (settings.geometry.printer_class == 0) return laser_begin_side();
    return send_string(dot_reset);
}

int end_side() {
    if (settings.geometry.printer_class == 0) return laser_end_side();
    return send_string(dot_reset);
}

int print_composed_side() {
    if (settings.geometry.printer_class == 0) return laser_print_side();
    return dot_print_side();
}

// Before every further sheet of a side when pausing is on; the keys typed
// ahead count, so the buffer is not emptied.
int pause_before_sheet(const std::string& heading) {
    // The sheet before the pause must come out of the printer now.
    if (deliver_taken_bytes() < 0) return -1;
    platform::put_string("\r\n Press \x11-\xd9 to proceed or Esc to quit ");
    for (;;) {
        std::uint16_t key = tui::read_key();
        if (key == platform::keys::esc) return -1;
        if (key == platform::keys::enter) break;
    }
    clear_window();
    platform::put_string("\r" + heading);
    return 1;
}

struct SideRun {
    const char* heading;  // " Printing first side, sheet %d "
    bool ascending;
    PagePair (*pages)(int sheet, int sheets);
};

// The selected sheets of one side, in the side's order (the second side runs
// backwards, the paper having been turned over).
int print_sheets(const SideRun& side) {
    const int sheets = analysis.sheet_count;
    const int first = std::max<int>(sheet_selection.first_sheet, 0);
    const int last = std::min<int>(sheet_selection.last_sheet, sheets - 1);
    bool first_printed = true;
    for (int k = 0; k <= last - first; ++k) {
        const int i = side.ascending ? first + k : last - k;
        std::string heading = side.heading + std::to_string(i + 1) + " ";
        clear_window();
        platform::put_string(heading);
        const PagePair pair = side.pages(i, sheets);
        if (compose_side(pair.left, pair.right) < 0) return -1;
        if (!output_to_files() && settings.pause_between_sheets && !first_printed &&
            pause_before_sheet(heading) < 0)
            return -1;
        first_printed = false;
        if (print_composed_side() < 0) return -1;
    }
    return 1;
}

// Beginning, sheets and end of one side; the output of the side is closed
// whatever happened.
int run_side(const SideRun& side) {
    clear_window();
    bool ok = begin_side() > 0 && print_sheets(side) > 0 && end_side() > 0;
    return end_output(ok) > 0 && ok ? 1 : -1;
}

void run_sides() {
    const SheetSelection& sel = sheet_selection;
    if (sel.print_first_side) {
        if (output_to_files()) {
            if (open_output_file(".one") < 0) return;
        } else {
            platform::put_string(ready_prompt);
            if (wait_enter_or_esc() < 0) return;
        }
        if (run_side({" Printing first side, sheet ", true, first_side_pages}) < 0) return;
    }
    if (!sel.print_second_side) return;
    if (output_to_files()) {
        if (open_output_file(".two") < 0) return;
    } else {
        clear_window();
        if (!sel.print_first_side)
            platform::put_string(" Please ready the printer.");
        else if (settings.geometry.printer_class == 0)
            platform::put_string(
                " Please take the paper from the output tray\r\n and place it back in the input "
                "hopper without\r\n changing the orientation.");
        else
            platform::put_string(
                " Please take the paper from the output and\r\n then reload it without changing "
                "the\r\n orientation. Don't forget to leave a blank\r\n sheet if your printer "
                "requires it.");
        platform::put_string("\r\n Press \x11-\xd9 when ready or Esc to quit.");
        if (wait_enter_or_esc() < 0) return;
    }
    run_side({" Printing second side, sheet ", false, second_side_pages});
}

}  // namespace

void print_window() {
    if (analyse_document() < 0 || analysis.page_count <= 0) return;
    int w = shell::open_class_window(28, 3, 76, 9, shell::information_colours, 1,
                                     output_to_files() ? " Printing to file " : " Printing ");
    run_sides();
    tui::close_window(static_cast<std::int16_t>(w));
}

bool print_command() {
    if (open_document() > 0) {
        if (analyse_document() > 0) {
            refresh_status();
            print_window();
        }
        close_document();
    }
    return true;
}

}  // namespace engine
