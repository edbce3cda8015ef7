/*
 * Builds the main menu bar from static tables and runs it until the operator quits. Each item
 * holds a text, a hot character and a plain function without arguments; where a command needs a
 * value, a template makes a separate function for it. An action's bool result says whether the
 * menu goes on, and only file_quit here always answers false. The Printer drop-down is filled from
 * the printer table at start-up, so it has to be built before the bar that points into it.
 * run_main_menu adds the question asked after Esc.
 */
#include "shell/main_menu.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "engine/geometry.h"
#include "engine/imposition.h"
#include "engine/printers.h"
#include "engine/settings.h"
#include "shell/browse.h"
#include "shell/colours.h"
#include "shell/commands.h"
#include "shell/dialogs.h"
#include "shell/dos_shell.h"
#include "shell/help.h"
#include "shell/layout.h"
#include "shell/preview.h"
#include "shell/startup.h"
#include "shell/status.h"
#include "tui/menu.h"

namespace shell {

namespace {

using namespace engine;

// The dialog's result, which can be key_esc, is dropped: giving up on the name leads back to the
// menu just as entering one does.
bool file_enter_name() {
    enter_file_name();
    return true;
}
// The one item that leaves the menu, without a question.
bool file_quit() { return false; }

// A menu item that passes one value to a setter; the setters refuse nothing
// offered here and discard the analysis themselves where a value shapes it.
template <auto setter, auto value>
bool set_item() {
    // Setter and value are template arguments because a menu item's action can carry no data. Each
    // pair used in the tables becomes a function of its own.
    setter(job(), value);
    return true;
}
// The printer of a row of the printer table.
template <std::size_t row>
bool printer_item() {
    // The row is fixed at compile time, but the table is read when the item is chosen. The table's
    // number flag becomes the bool that set_printer takes.
    const PrinterRow& printer = printer_table()[row];
    set_printer(job(), printer.printer_class, printer.deskjet_flag != 0);
    return true;
}
template <OutputPort port>
bool port_item() {
    set_output_port(job(), port);
    return true;
}

// Texts of one drop-down are padded to one length; the second field is the
// index of the hot character, past letters that an earlier item took.
const tui::MenuItem file_items[] = {
    {"Enter filename", 0, file_enter_name},
    {"Edit title    ", 3, edit_title},
    {"Analyse       ", 0, analyse_command},
    {"Print         ", 0, print_command},
    {"Quit          ", 0, file_quit},
};
const tui::MenuItem preview_items[] = {
    {"First page", 0, preview_first_page},
    {"Last page ", 0, preview_last_page},
    {"Set page  ", 0, preview_set_page},
};
const tui::MenuItem select_items[] = {
    {"Both sides     ", 0, on_job<select_both_sides>},
    {"First side     ", 0, on_job<select_first_side>},
    {"Second side    ", 0, on_job<select_second_side>},
    {"One sheet      ", 0, select_one_sheet},
    {"Group of sheets", 0, select_group_of_sheets},
    {"Whole side     ", 0, select_whole_side},
};
// Layout runs a whole menu of its own inside this action, and the main menu continues when that
// returns.
const tui::MenuItem page_items[] = {
    {"Layout ...     ", 0, layout_menu},
    {"A4 paper       ", 0, set_item<set_paper, std::uint8_t{0}>},
    {"US Letter paper", 0, set_item<set_paper, std::uint8_t{1}>},
};
// The printers the table offers foldrex, then the ports.
const std::vector<tui::MenuItem> printer_items = [] {
    // The vector is filled once, before main starts, and is constant afterwards, so the pointer
    // the bar takes from it stays good.
    std::vector<tui::MenuItem> items;
    // Rows without a menu text get no item. The others keep their table row as the template
    // argument: if row 2 has no text, the third item is still printer_item<3>. The item stores
    // only the text's pointer, so the table's texts must end in a zero byte and outlive the menu.
    auto add = [&items](const PrinterRow& printer, bool (*action)()) {
        if (!printer.menu_item.empty())
            items.push_back({printer.menu_item.data(),
                             static_cast<std::uint8_t>(printer.menu_hot), action});
    };
    // printer_item needs a constant row, which a loop variable cannot be, so the row numbers are
    // expanded from an index sequence. The comma fold calls add from left to right, which keeps
    // the items in table order.
    [&add]<std::size_t... row>(std::index_sequence<row...>) {
        (add(printer_table()[row], printer_item<row>), ...);
    }(std::make_index_sequence<printer_count>{});
    // The output file name stays for a later return to files.
    items.push_back({"LPT1        ", 3, port_item<OutputPort::lpt1>});
    items.push_back({"LPT2        ", 3, port_item<OutputPort::lpt2>});
    items.push_back({"File        ", 0, output_file_name_dialog});
    return items;
}();
// Apart from Tabs the items come in pairs that give one setter its two values. Wrapping is
// truncation switched off, so "Wrap long lines" passes 0.
const tui::MenuItem option_items[] = {
    {"Tabs                    ", 0, set_tab_columns},
    {"Act on form feeds       ", 0, set_item<set_act_on_form_feeds, std::uint8_t{1}>},
    {"Ignore form feeds       ", 0, set_item<set_act_on_form_feeds, std::uint8_t{0}>},
    {"Wrap long lines         ", 0, set_item<set_truncate_long_lines, std::uint8_t{0}>},
    {"Truncate long lines     ", 1, set_item<set_truncate_long_lines, std::uint8_t{1}>},
    {"Header on blank pages   ", 0, set_item<set_header_on_blank_pages, std::uint8_t{1}>},
    {"No header on blank pages", 0, set_item<set_header_on_blank_pages, std::uint8_t{0}>},
};
// Two independent settings share this drop-down: the first two items set the handling of 1A, the
// last three that of FF. FF has three choices, hence the signed value with -1 for end of file, 1
// for a space and 0 for a null.
const tui::MenuItem eof_items[] = {
    {"0x1a = EOF  ", 2, set_item<set_eof_at_1a, std::uint8_t{1}>},
    // The fifth character is the byte 1A itself, an arrow on the screen.
    {"0x1a = \x1a    ", 3, set_item<set_eof_at_1a, std::uint8_t{0}>},
    {"0xff = EOF  ", 2, set_item<set_ff_handling, std::int8_t{-1}>},
    {"0xff = space", 7, set_item<set_ff_handling, std::int8_t{1}>},
    {"0xff = null ", 7, set_item<set_ff_handling, std::int8_t{0}>},
};
// Several texts begin with S or 1, so the hot characters come from further in: S, l, c, t, d, 1, P
// and N.
const tui::MenuItem config_items[] = {
    {"Save configuration     ", 0, save_command},
    {"Reload configuration   ", 2, reload_command},
    {"Set colours ...        ", 4, colour_command},
    {"Set printer retries    ", 2, printer_retries_dialog},
    {"1st key delete         ", 8, set_item<set_first_key_delete, std::uint8_t{1}>},
    {"1st key normal         ", 0, set_item<set_first_key_delete, std::uint8_t{0}>},
    {"Pause between sheets   ", 0, set_item<set_pause_between_sheets, std::uint8_t{1}>},
    {"No pause between sheets", 0, set_item<set_pause_between_sheets, std::uint8_t{0}>},
};
const tui::MenuItem util_items[] = {
    {"Browse file           ", 0, browse_file},
    {"Print file unformatted", 0, print_file_unformatted},
    {"DOS shell             ", 0, dos_shell},
};
const tui::MenuItem help_items[] = {
    {"Help                  ", 0, show_help},
    {"Printing documentation", 0, show_documentation_note},
};

// Must stay below printer_items: objects in one source file are initialised in order, and this
// table copies that vector's size and address. Page and Printer use their second letters because
// Preview has the P.
const tui::DropDown bar[] = {
    {tui::item_count(file_items), "File", 0, file_items},
    {tui::item_count(preview_items), "Preview", 0, preview_items},
    {tui::item_count(select_items), "Select", 0, select_items},
    {tui::item_count(page_items), "Page", 1, page_items},
    {static_cast<std::uint8_t>(printer_items.size()), "Printer", 1, printer_items.data()},
    {tui::item_count(option_items), "Options", 0, option_items},
    {tui::item_count(eof_items), "EOF", 0, eof_items},
    {tui::item_count(config_items), "Config", 0, config_items},
    {tui::item_count(util_items), "Util", 0, util_items},
    {tui::item_count(help_items), "Help", 0, help_items},
};

const tui::PullDownMenu main_menu = {static_cast<std::uint8_t>(std::size(bar)), bar,
                                     refresh_status};

}  // namespace

// A result other than key_esc means that Quit was chosen, and the loop ends without asking. After
// Esc only 'Y' ends it; with any other answer the menu is run afresh.
void run_main_menu() {
    for (;;) {
        if (run_class_menu(main_menu) != key_esc) return;
        if (confirm_quit() == 'Y') return;
    }
}

}  // namespace shell
