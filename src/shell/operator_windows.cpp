#include "shell/operator_windows.h"

#include <cstdint>
#include <string>

#include "engine/document.h"
#include "engine/printers.h"
#include "engine/settings.h"
#include "platform/console.h"
#include "platform/keys.h"
#include "shell/colours.h"
#include "shell/dialogs.h"
#include "shell/startup.h"
#include "shell/status.h"
#include "tui/keyboard.h"
#include "tui/window.h"

namespace shell {

namespace {

using engine::AnalysisStep;
using engine::Side;
using engine::SidePrompt;
using platform::keys::enter;
using platform::keys::esc;

// A small warning window with a text and the Enter/Esc choice: 1 or -1.
int ask_enter_or_esc(int left, int top, int right, int bottom, const char* text) {
    int w = open_class_window(left, top, right, bottom, warning_colours, tui::BorderKind::double_line, " Error ");
    tui::put_string_at(1, 1, text);
    int answer = wait_enter_or_esc();
    tui::close_window(static_cast<std::int16_t>(w));
    return answer;
}

// Esc pressed while printing asks whether to go on; other keys are dropped.
bool keep_printing() {
    if (!platform::key_waiting()) return true;
    if (tui::read_key() != esc) return true;
    const char* const text = "     Operator pressed Esc\r\n \x11-\xd9 to continue,  Esc to quit";
    return ask_enter_or_esc(13, 18, 45, 21, text) > 0;
}

bool retry_printer() {
    return ask_enter_or_esc(25, 11, 55, 14,
                            "      Printer timeout\r\n \x11-\xd9 to retry, Esc to quit") > 0;
}

// While an analysis runs its counts and how much of the file it has read
// are on the status window, drawn under any window above it.
bool analysis_showing = false;

void show_analysis(AnalysisStep step) {
    analysis_showing = step != AnalysisStep::ends;
    if (analysis_showing) show_progress_line(true);
}

// Where a long read that is not an analysis shows its count: a window of
// the caller's (on top), or 0 for the status window.
int read_count_window = 0;
int read_count_row = 0;

// Cleared to the window's edge: one count may be shorter than the last.
void put_count_on_row(const std::string& text) {
    tui::put_string_at(2, read_count_row, text);
    platform::clear_to_eol();
}

bool checking_characters = false;

// A long pass over the document (choosing its charset, the analysis, the
// browse's index) shows how much of the file it has read, and Esc is taken
// as while printing.
bool keep_reading(std::uint64_t done, std::uint64_t total) {
    const bool own_window = read_count_window > 0 && !analysis_showing;
    if (total > 0) {
        const std::string percent = std::to_string(done * 100 / total);
        if (!checking_characters)
            (own_window ? put_count_on_row : show_read_count)(percent + "% read");
        else if (own_window)
            put_count_on_row("Characters " + percent + "%");
        else
            show_read_count("Checking characters " + percent + "%");
    }
    platform::present();
    return keep_printing();
}

void clear_window() {
    tui::scroll_window(0);
    platform::goto_xy(1, 1);
}

bool ready_for_side(SidePrompt prompt) {
    switch (prompt) {
    case SidePrompt::ready_first_side:
        platform::put_string(
            " Please ready the printer.\r\n Press \x11-\xd9 when ready or Esc to quit ");
        return wait_enter_or_esc() > 0;
    case SidePrompt::ready_second_side:
        clear_window();
        platform::put_string(" Please ready the printer.");
        break;
    case SidePrompt::turn_stack:
    {
        clear_window();
        // The printer's own text, a line of the window each.
        std::string text;
        for (std::string_view line : engine::settings_printer(job().settings.geometry).turn_stack) {
            if (line.empty()) continue;
            if (!text.empty()) text += "\r\n";
            text.append(" ").append(line);
        }
        platform::put_string(text);
        break;
    }
    }
    platform::put_string("\r\n Press \x11-\xd9 when ready or Esc to quit.");
    return wait_enter_or_esc() > 0;
}

void printing_sheet(Side side, int sheet) {
    clear_window();
    platform::put_string(sheet_heading(side, sheet));
}

// The keys typed ahead count, so the buffer is not emptied.
bool pause_before_sheet(Side side, int sheet) {
    platform::put_string("\r\n Press \x11-\xd9 to proceed or Esc to quit ");
    for (;;) {
        std::uint16_t key = tui::read_key();
        if (key == esc) return false;
        if (key == enter) break;
    }
    clear_window();
    platform::put_string("\r" + sheet_heading(side, sheet));
    return true;
}

}  // namespace

ReadCountIn::ReadCountIn(int window, int row) {
    read_count_window = window;
    read_count_row = row;
}

ReadCountIn::~ReadCountIn() { read_count_window = 0; }

CheckingCharacters::CheckingCharacters() { checking_characters = true; }

CheckingCharacters::~CheckingCharacters() { checking_characters = false; }

int wait_enter_or_esc() {
    while (platform::key_waiting()) tui::read_key();
    for (;;) {
        std::uint16_t key = tui::read_key();
        if (key == enter) return 1;
        if (key == esc) {
            engine::close_document(job().document);
            return -1;
        }
    }
}

std::string sheet_heading(Side side, int sheet) {
    return std::string(side == Side::first ? " Printing first side, sheet "
                                           : " Printing second side, sheet ") +
           std::to_string(sheet + 1) + " ";
}

void install_operator_windows() {
    engine::Operator op;
    op.show_error = show_error;
    // The dialog names the job's document itself.
    op.ask_document_name = [](std::string&) { return enter_file_name() != key_esc; };
    op.show_analysis = show_analysis;
    op.keep_reading = keep_reading;
    op.keep_printing = keep_printing;
    op.retry_printer = retry_printer;
    op.ready_for_side = ready_for_side;
    op.side_begins = [](Side) { clear_window(); };
    op.printing_sheet = printing_sheet;
    op.pause_before_sheet = pause_before_sheet;
    job().op = std::move(op);
}

}  // namespace shell
