#include "engine/imposition.h"

#include "engine/document.h"
#include "engine/settings.h"
#include "platform/keys.h"
#include "shell/colours.h"
#include "shell/dialogs.h"
#include "shell/startup.h"
#include "tui/window.h"

namespace engine {

SheetSelection sheet_selection;

PagePair first_side_pages(int sheet, int sheets) {
    return {4 * sheets - 1 - 2 * sheet, 2 * sheet};
}

PagePair second_side_pages(int sheet, int sheets) {
    return {2 * sheet + 1, 4 * sheets - 2 - 2 * sheet};
}

int sheet_of_page(int page, int sheets) {
    return page < 2 * sheets ? page / 2 : (4 * sheets - 1 - page) / 2;
}

int sheet_of_page(int page) { return sheet_of_page(page, analysis.sheet_count); }

std::string selection_line() {
    const SheetSelection& s = sheet_selection;
    std::string line;
    if (s.first_sheet == 0 && s.last_sheet == analysis.sheet_count - 1)
        line = "All sheets ";
    else if (s.first_sheet == s.last_sheet)
        line = "Sheet " + std::to_string(s.first_sheet + 1) + " ";
    else
        line = "Sheets " + std::to_string(s.first_sheet + 1) + " to " +
               std::to_string(s.last_sheet + 1) + " ";
    if (s.print_first_side && s.print_second_side)
        line += "both sides selected";
    else if (s.print_first_side)
        line += "first side only selected";
    else
        line += "second side only selected";
    return line;
}

int enter_sheet(std::string_view title, std::int16_t& sheet) {
    int w = shell::open_class_window(16, 6, 64, 13, shell::information_colours, 1, title);
    tui::put_string_at(2, 1,
                       "Enter the sheet number. If you don't know the\r\n sheet number, press "
                       "CURSOR DOWN and enter a\r\n page number. The computer will calculate "
                       "the\r\n relevant sheet number for you.");
    tui::put_string_at(2, 5, "Sheet :-");
    tui::put_string_at(2, 6, "Page  :-");
    std::int16_t sheet_value = static_cast<std::int16_t>(sheet + 1);
    std::int16_t page_value = 1;
    bool page_step = false;
    for (;;) {
        if (!page_step) {
            tui::put_string_at(11, 5, "   ");
            tui::put_string_at(11, 6, "   ");
            std::uint16_t key = shell::enter_number(11, 5, sheet_value, 3);
            if (key == shell::key_esc) break;
            if (key == platform::keys::down) {
                page_step = true;
                continue;
            }
            if (sheet_value >= 1 && sheet_value <= analysis.sheet_count) {
                sheet = static_cast<std::int16_t>(sheet_value - 1);
                tui::close_window(static_cast<std::int16_t>(w));
                return 1;
            }
            shell::show_error("Invalid sheet number");
        } else {
            tui::put_string_at(11, 5, "   ");
            std::uint16_t key = shell::enter_number(11, 6, page_value, 3);
            if (key == shell::key_esc) break;
            if (key == platform::keys::up) {
                page_step = false;
                continue;
            }
            if (page_value >= 1 && page_value <= analysis.page_count) {
                sheet_value = static_cast<std::int16_t>(sheet_of_page(page_value - 1) + 1);
                page_step = false;
            } else {
                shell::show_error("Invalid page number");
            }
        }
    }
    tui::close_window(static_cast<std::int16_t>(w));
    return shell::key_esc;
}

bool select_both_sides() {
    sheet_selection.print_first_side = 1;
    sheet_selection.print_second_side = 1;
    return true;
}

bool select_first_side() {
    sheet_selection.print_first_side = 1;
    sheet_selection.print_second_side = 0;
    return true;
}

bool select_second_side() {
    sheet_selection.print_first_side = 0;
    sheet_selection.print_second_side = 1;
    return true;
}

namespace {

// Runs a Select command on the opened and analysed document.
template <class Action>
bool with_analysed_document(Action action) {
    if (open_document() > 0) {
        if (analyse_document() > 0) action();
        close_document();
    }
    return true;
}

}  // namespace

bool select_one_sheet() {
    return with_analysed_document([] {
        std::int16_t sheet = sheet_selection.first_sheet;
        if (enter_sheet(" Single sheet ", sheet) == 1)
            sheet_selection.first_sheet = sheet_selection.last_sheet = sheet;
    });
}

bool select_group_of_sheets() {
    return with_analysed_document([] {
        std::int16_t first = sheet_selection.first_sheet;
        std::int16_t last = sheet_selection.last_sheet;
        if (enter_sheet(" First sheet of group ", first) != 1) return;
        if (enter_sheet(" Last sheet of group ", last) != 1) return;
        sheet_selection.first_sheet = first;
        sheet_selection.last_sheet = last;
        if (sheet_selection.last_sheet < sheet_selection.first_sheet) {
            sheet_selection.last_sheet = sheet_selection.first_sheet;
            shell::show_error("Last sheet was before first, automatically adjusted");
        }
    });
}

bool select_whole_side() {
    return with_analysed_document([] {
        sheet_selection.first_sheet = 0;
        sheet_selection.last_sheet = static_cast<std::int16_t>(analysis.sheet_count - 1);
    });
}

}  // namespace engine
