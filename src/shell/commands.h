#pragma once
// The menu commands that drive the engine: File (title, analyse, print),
// Select (sheets), Printer (output file, retries) and Config (save,
// reload); each opens its own windows and returns true (the menu stays
// open).
#include <cstdint>
#include <string_view>

#include "engine/document.h"
#include "shell/operator_windows.h"
#include "shell/startup.h"
#include "shell/status.h"

namespace shell {

// Runs show on the opened and analysed document; the document is closed
// again afterwards. Returns true, as the menu commands do.
template <class F>
bool with_analysed_document(F show) {
    const bool opened = [] {
        const CheckingCharacters checking;
        return engine::open_document(job()) > 0;
    }();
    if (opened) {
        // The status rows a look at the whole file used show the counts again.
        show_progress_line();
        if (engine::analyse_document(job()) > 0) show();
        engine::close_document(job().document);
    }
    return true;
}

bool edit_title();
bool analyse_command();
bool print_command();
// The print window and both sides for an opened document, analysed unless
// the analysis is still valid; nothing for a text without pages.
void print_window();

// The sheet entry dialog: on acceptance (1) sheet holds the chosen 0-based
// sheet; 27 after Esc with sheet unchanged.
int enter_sheet(std::string_view title, std::int16_t& sheet);
bool select_one_sheet();
bool select_group_of_sheets();
bool select_whole_side();

bool output_file_name_dialog();
bool printer_retries_dialog();

// "Save configuration" asks before replacing the file; "Reload
// configuration" reads it again.
bool save_command();
bool reload_command();
// Reads foldrex.cfg, recolours the permanent windows once they are shown
// in colour, and shows the message of a failure.
void load_settings_file();

}  // namespace shell
