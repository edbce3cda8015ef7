/*
 * Carries out the menu commands that act on the current job: title, analysis, printing, sheet
 * selection, output file name, retries and configuration. Dialogs edit a local value in their own
 * window, check it where needed and hand it to the engine through job(). Commands that depend on
 * page or sheet counts pass their work to with_analysed_document. The output file name is the
 * exception to local editing: it goes into the settings before it is checked, and the dialog puts
 * the old one back on Esc.
 */
#include "shell/commands.h"

#include <cstring>
#include <string>

#include "engine/channel.h"
#include "engine/compose.h"
#include "engine/imposition.h"
#include "engine/print_run.h"
#include "engine/printers.h"
#include "engine/settings.h"
#include "pdf/job_sides.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/keys.h"
#include "shell/colours.h"
#include "shell/dialogs.h"
#include "shell/startup.h"
#include "shell/status.h"
#include "tui/keyboard.h"
#include "tui/window.h"

namespace shell {

namespace {

using platform::keys::esc;

int open_warning(int left, int top, int right, int bottom, const char* title) {
    return open_class_window(left, top, right, bottom, warning_colours, tui::BorderKind::double_line, title);
}

// "<what> already exists" / "Overwrite? y or n " in a warning window; true
// on Y.
bool confirm_overwrite(int column, const std::string& what) {
    int w = open_warning(25, 13, 54, 16, " Warning ");
    tui::put_string_at(column, 1, what + " already exists");
    tui::put_string_at(6, 2, "Overwrite? y or n ");
    // The window is closed before the answer is judged, so messages that follow do not appear over
    // it. Anything but Y counts as a refusal.
    char answer = tui::ask_key("YN");
    tui::close_window(static_cast<std::int16_t>(w));
    return answer == 'Y';
}

}  // namespace

// --- File -------------------------------------------------------------------

bool edit_title() {
    int w = open_class_window(5, 3, 76, 6, information_colours, tui::BorderKind::single, " Enter title line ");
    tui::put_string_at(1, 1, " /f=filename  /d=date  /t=time  //=/\r\n ");
    // The editor works on its own copy and leaves it unchanged after Esc.
    char title[engine::title_length + 1] = {};
    // copy writes at most title_length characters and no terminator; the extra zeroed byte of the
    // array ends the string even when the title is full.
    job().title.typed.copy(title, engine::title_length);
    tui::edit_field(title, engine::title_length, job().settings.first_key_delete != 0);
    job().title.typed = title;
    tui::close_window(static_cast<std::int16_t>(w));
    return true;
}

// The action is empty because the analysis made on the way to it is all that is wanted.
bool analyse_command() {
    return with_analysed_document([] {});
}

void print_window() {
    // A negative result or a document without pages ends the command before a window is opened, so
    // nothing has to be closed on this path.
    if (engine::analyse_document(job()) < 0 || job().document.analysis.page_count <= 0) return;
    int w = open_class_window(28, 3, 76, 9, information_colours, tui::BorderKind::single,
                              engine::output_to_files(job().settings) ? " Printing to file " : " Printing ");
    // A port that takes PDF gets the sides drawn as foldrex-print draws
    // them, titled with the document's name. How the run ended the operator
    // has seen already.
    const pdf::PdfSides pdf_sides(engine::settings_printer(job().settings.geometry),
                                  platform::cp437_name_to_host(job().document.name));
    // The driver comes from pdf_sides, which therefore has to stay alive until print_booklet
    // returns.
    engine::print_booklet(job(), pdf_sides.driver());
    tui::close_window(static_cast<std::int16_t>(w));
}

bool print_command() {
    return with_analysed_document([] {
        // Brings the status window up to date before the printing window opens and the run begins.
        refresh_status();
        print_window();
    });
}

// --- Select -----------------------------------------------------------------

int enter_sheet(std::string_view title, std::int16_t& sheet) {
    const engine::Analysis& a = job().document.analysis;
    int w = open_class_window(16, 6, 64, 13, information_colours, tui::BorderKind::single, title);
    tui::put_string_at(2, 1,
                       "Enter the sheet number. If you don't know the\r\n sheet number, press "
                       "CURSOR DOWN and enter a\r\n page number. The computer will calculate "
                       "the\r\n relevant sheet number for you.");
    tui::put_string_at(2, 5, "Sheet :-");
    tui::put_string_at(2, 6, "Page  :-");
    // Sheets count from 0 in the job and from 1 on the screen: sheet 4 is offered as 5, and an
    // accepted 5 is stored as 4.
    std::int16_t sheet_value = static_cast<std::int16_t>(sheet + 1);
    std::int16_t page_value = 1;
    bool page_step = false;
    // The loop alternates between two fields, with page_step telling which one is active. Only the
    // sheet field can finish with success; the page field just works out a value for it.
    for (;;) {
        if (!page_step) {
            tui::put_string_at(11, 5, "   ");
            tui::put_string_at(11, 6, "   ");
            std::uint16_t key = enter_number(11, 5, sheet_value, 3);
            if (key == key_esc) break;
            // Cursor Down leaves before the range check, so an invalid number in the sheet field
            // does not keep the operator from reaching the page field.
            if (key == platform::keys::down) {
                page_step = true;
                continue;
            }
            // The caller's sheet is written only here, after the check, so Esc leaves it as it
            // was.
            if (sheet_value >= 1 && sheet_value <= a.sheet_count) {
                sheet = static_cast<std::int16_t>(sheet_value - 1);
                tui::close_window(static_cast<std::int16_t>(w));
                return 1;
            }
            show_error("Invalid sheet number");
        } else {
            tui::put_string_at(11, 5, "   ");
            std::uint16_t key = enter_number(11, 6, page_value, 3);
            if (key == key_esc) break;
            if (key == platform::keys::up) {
                page_step = false;
                continue;
            }
            if (page_value >= 1 && page_value <= a.page_count) {
                // The page is turned to count from 0 and the result back to count from 1: for page
                // 12 the engine is asked about 11, and an answer of 2 puts 3 in the sheet field.
                // The operator still has to confirm it there.
                sheet_value = static_cast<std::int16_t>(engine::sheet_of_page(job(), page_value - 1) + 1);
                page_step = false;
            } else {
                show_error("Invalid page number");
            }
        }
    }
    // Both Esc exits meet here; the successful path has closed the window itself.
    tui::close_window(static_cast<std::int16_t>(w));
    return key_esc;
}

bool select_one_sheet() {
    return with_analysed_document([] {
        // A copy, so the selection changes only through select_sheet once a number has been
        // accepted.
        std::int16_t sheet = job().selection.first_sheet;
        if (enter_sheet(" Single sheet ", sheet) == 1)
            engine::select_sheet(job(), sheet);
    });
}

bool select_group_of_sheets() {
    return with_analysed_document([] {
        // Both ends are collected before the selection is touched; Esc in the second dialog also
        // discards the first number.
        std::int16_t first = job().selection.first_sheet;
        std::int16_t last = job().selection.last_sheet;
        if (enter_sheet(" First sheet of group ", first) != 1) return;
        if (enter_sheet(" Last sheet of group ", last) != 1) return;
        if (!engine::select_sheets(job(), first, last))
            show_error("Last sheet was before first, automatically adjusted");
    });
}

bool select_whole_side() {
    return with_analysed_document([] { engine::select_all_sheets(job()); });
}

// --- Printer ----------------------------------------------------------------

namespace {

// The last component of a name: what follows its drive and folders.
std::string_view base_name(std::string_view name) {
    // Either slash or a drive colon ends the folder part: "C:\out.d/job" gives "job", so the dot
    // in the folder is not taken for a file type. A name ending in a separator gives an empty
    // result.
    const std::size_t cut = name.find_last_of("\\/:");
    return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

// A dot in the last component of the name is a file type.
bool has_file_type(const char* name) { return base_name(name).find('.') != std::string_view::npos; }

// Without a base name of its own ("", "sub/") the two files would be the
// hidden ".one" and ".two".
bool lacks_base_name(const char* name) {
    // An empty component and one made of blanks alone both count as lacking.
    return base_name(name).find_first_not_of(' ') == std::string_view::npos;
}

// Asks before an existing output file is replaced; true when the name may
// be used (the old file is gone).
bool may_replace(const std::string& name) {
    switch (reading_status(name)) {
    case platform::OpenStatus::ok: break;
    // A pipe or a device under the name would take the bytes, or make the
    // creation wait for a reader: it is no file to write.
    case platform::OpenStatus::not_a_file: show_error("Can't open output file"); return false;
    // With any other status there is nothing here to ask about; whether the file can be created is
    // tested later by can_create_output_file.
    default: return true;
    }
    if (!confirm_overwrite(1, "File " + name)) return false;
    // Zero means the file was deleted. On failure the name is turned down and the dialog asks
    // again.
    if (platform::dos::delete_file(name) != 0) {
        show_error("Can't delete old file");
        return false;
    }
    return true;
}

}  // namespace

bool output_file_name_dialog() {
    int w = open_class_window(10, 3, 79, 7, information_colours, tui::BorderKind::single, " Output filename ");
    tui::put_string_at(2, 1, "Enter the file name. 'Foldrex' will automatically supply the");
    tui::put_string_at(2, 2, "file type, .one for the first side and .two for the second.");
    engine::Settings& settings = job().settings;
    // The name as it was, for Esc; the field holds what is typed, which the
    // checks below take as the setting.
    const std::string before = settings.output_file_name;
    char name[engine::max_output_file_name + 1] = {};
    before.copy(name, engine::max_output_file_name);
    for (;;) {
        tui::put_string_at(2, 3, "");
        if (tui::edit_field(name, engine::max_output_file_name, true) == esc) {
            // Needed even if this entry was never accepted: an earlier round of the loop may
            // already have stored a rejected name.
            settings.output_file_name = before;
            tui::close_window(static_cast<std::int16_t>(w));
            return true;
        }
        settings.output_file_name = name;
        // The suffix is appended to whatever was typed, so "job.txt" would become "job.txt.one".
        if (has_file_type(name)) {
            show_error("The file type should not be entered");
            continue;
        }
        if (lacks_base_name(name)) {
            show_error("Invalid input");
            continue;
        }
        // Both names must pass; a refusal for the first skips the question about the second and
        // returns to the field.
        if (!may_replace(std::string(name) + ".one") || !may_replace(std::string(name) + ".two"))
            continue;
        if (!engine::can_create_output_file(job(), ".one") || !engine::can_create_output_file(job(), ".two"))
            continue;
        break;
    }
    // The port is switched only after the name has passed all checks; Esc leaves the previous port
    // in use.
    engine::set_output_port(job(), 2);
    tui::close_window(static_cast<std::int16_t>(w));
    return true;
}

bool printer_retries_dialog() {
    const engine::Settings& settings = job().settings;
    int w = open_class_window(25, 8, 55, 11, information_colours, tui::BorderKind::single, " Printer retries ");
    for (;;) {
        tui::put_string_at(6, 1,
                           "Current setting = " + std::to_string(settings.printer_retries) +
                               "\r\n Enter value (1-9) or ESC ");
        // The field is one digit and its terminator: a setting of 3 becomes '3'. This relies on
        // the setting being a single digit.
        char field[2] = {static_cast<char>('0' + settings.printer_retries), 0};
        if (tui::edit_field(field, 1, settings.first_key_delete != 0) == esc) break;
        // An emptied field holds the terminator, which is below '1', so it is refused like 0 or a
        // letter. '7' - '0' gives back 7.
        if (field[0] >= '1' && field[0] <= '9') {
            engine::set_printer_retries(job(), static_cast<std::uint8_t>(field[0] - '0'));
            break;
        }
        show_error("Enter a value from 1 to 9 please");
        tui::scroll_window(0);
    }
    tui::close_window(static_cast<std::int16_t>(w));
    return true;
}

// --- Config -----------------------------------------------------------------

namespace {

// Success stays silent; other results are put into words by the engine.
void show_config_result(engine::ConfigResult result) {
    if (result != engine::ConfigResult::done) show_message(engine::config_message(result));
}

}  // namespace

void load_settings_file() {
    const engine::ConfigResult result = engine::load_settings(job());
    // Loading may have replaced the colours, so the open windows are repainted before a message
    // appears. The first test covers a load made while no windows exist; in mono mode the scheme
    // is fixed and needs no repaint.
    if (windows_active && colour_mode) recolour_permanent_windows();
    show_config_result(result);
}

bool save_command() {
    // The question is asked only when a file is there to be overwritten. A refusal ends the
    // command with nothing saved.
    if (engine::config_save_file_exists(job().config) && !confirm_overwrite(2, "FOLDREX.CFG")) return true;
    show_config_result(engine::save_settings(job()));
    return true;
}

bool reload_command() {
    // Checked first so that an absent file gets its own message and the settings in use are left
    // alone.
    if (engine::config_file_readable(job().config))
        load_settings_file();
    else
        show_message("Can't find FOLDREX.CFG");
    return true;
}

}  // namespace shell
