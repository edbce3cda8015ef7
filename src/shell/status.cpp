/*
 * Paints the status window from the print job's settings and document state. The public functions
 * do nothing to the screen while the window is not open; otherwise they raise it through
 * draw_on_status, draw, put the windows above it back and present the result. The row helpers
 * write relative to the window on top, so they depend on that raising. Rows 2 to 7 are written
 * with a narrowed clip rectangle, which has to be widened again before the full-width row 8 and
 * the picture numbers.
 */
#include "shell/status.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/compose.h"
#include "engine/document.h"
#include "engine/imposition.h"
#include "engine/printers.h"
#include "engine/settings.h"
#include "platform/console.h"
#include "platform/screen.h"
#include "shell/colours.h"
#include "shell/startup.h"
#include "tui/window.h"

namespace shell {

using namespace engine;

namespace {

// Room kept free on the right of rows 2 to 7 for the page picture.
constexpr int picture_width = 22;
// Budget in characters for the text that printer_line returns.
constexpr int printer_line_length = 50;

// Gives nullptr for a window that is closed or was not opened. Handle 0 is refused because the
// window toolkit uses it for the user's own screen.
const tui::TextWindow* status_entry() {
    const tui::TextWindow* w = tui::window_entry(static_cast<std::int16_t>(status_window));
    return status_window > 0 && w && w->is_open ? w : nullptr;
}

// Narrowed, clearing to the end of a row stops short of the page picture.
void narrow_text_area(bool narrow) {
    // There is no null test here: the public functions check status_entry before they start
    // drawing. Left and top stay the same in both widths, so column and row numbers keep their
    // meaning; an inner right edge of 79 becomes 57 while narrowed.
    const tui::TextWindow* w = status_entry();
    platform::set_clip(w->inner_left, w->inner_top, w->inner_right - (narrow ? picture_width : 0),
                       w->inner_bottom);
}

void clear_row(int row) {
    tui::put_string_at(1, row, "");
    platform::clear_to_eol();
}

void write_line(int column, int row, const std::string& text) {
    tui::put_string_at(column, row, text);
    platform::clear_to_eol();
}

// The padding in the format wipes old digits, as the caller does not clear the row: with "%-3d", 8
// drawn over 120 gives "8" and two blanks.
std::string format_number(const char* format, int value) {
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Builds printer and destination, pause and signatures as separate strings, so that the less
// important ones can give way. With 30, 15 and 24 characters the sum 69 is over 50 and the pause
// is dropped; 54 is still over, so the first part is cut to 26.
std::string printer_line() {
    const Settings& settings = job().settings;
    const PageGeometry& geometry = settings.geometry;
    std::string s(settings_printer(geometry).name);
    s += geometry.paper == 0 ? " A4" : " US Letter";
    std::string pause;
    if (output_to_files(settings)) {
        s += " to file ";
        s += settings.output_file_name;
    } else {
        // The pause is filled in only for a printer port; for file output it stays empty and adds
        // nothing.
        s += settings.output_port == OutputPort::lpt1 ? " LPT1" : " LPT2";
        pause = settings.pause_between_sheets ? ", page pause" : ", no page pause";
    }
    const int signature = job().folding.signature_sheets;
    std::string folded;
    if (signature > 0)
        folded = ", signatures of " + std::to_string(signature) +
                 (signature == 1 ? " sheet" : " sheets");
    // The signatures are told whole; the page pause gives way to them when
    // the row is too short for both.
    if (s.size() + pause.size() + folded.size() <= printer_line_length) s += pause;
    // Cannot apply once the pause was added, because the sum fitted then. The signature text is at
    // most 33 characters even for a ten-digit number, so the subtraction stays positive.
    if (s.size() + folded.size() > printer_line_length)
        s.resize(printer_line_length - folded.size());
    return s + folded;
}

void show_picture_numbers() {
    const PageGeometry& geometry = job().settings.geometry;
    struct Number {
        int column, row;
        const char* format;
        int value;
    };
    // Places are relative to the window's interior. The margins and sizes of the two pictured
    // pages are written without clearing, so what lies between them stays.
    const Number numbers[] = {
        {58, 2, "%2d", geometry.top_margin},
        {68, 2, "%2d", geometry.top_margin},
        {54, 4, "%2d", geometry.left_page_left_margin},
        {57, 4, "%-3d", geometry.columns},
        {62, 4, "%-2d", geometry.left_page_right_margin},
        {67, 4, "%-3d", geometry.columns},
        {57, 5, "%-2d", geometry.lines},
        {64, 5, "%2d", geometry.right_page_left_margin},
        {67, 5, "%-2d", geometry.lines},
        {72, 5, "%-2d", geometry.right_page_right_margin},
        {58, 7, "%2d", geometry.bottom_margin},
        {68, 7, "%2d", geometry.bottom_margin},
    };
    for (const Number& n : numbers)
        tui::put_string_at(n.column, n.row, format_number(n.format, n.value));
}

// A foreground on the information windows' background.
std::uint8_t info_attr(std::uint8_t foreground) {
    return platform::attribute(active_scheme->information.text.background, foreground);
}

// Rows 2 and 3, the status window on top.
void draw_progress_line(bool running) {
    narrow_text_area(true);
    const Analysis& analysis = job().document.analysis;
    // A running first analysis already shows its counts, but the selection waits until it has
    // finished; until then row 3 is blank here and free for show_read_count.
    if (analysis.analysed || running) {
        int pages = analysis.page_count, sheets = analysis.sheet_count;
        write_line(2, 2,
                   std::to_string(pages) + " page" + (pages == 1 ? "" : "s") + ", " +
                       std::to_string(sheets) + " sheet" + (sheets == 1 ? "" : "s"));
    } else {
        write_line(2, 2, "Not analysed");
    }
    if (analysis.analysed)
        write_line(2, 3, selection_line(job()));
    else
        clear_row(3);
    narrow_text_area(false);
}

// The windows above the status window, lowest first.
std::vector<std::int16_t> windows_above_status() {
    std::vector<std::int16_t> above;
    for (std::int16_t h = status_entry()->next_up; h > 0; h = tui::window_entry(h)->next_up)
        above.push_back(h);
    return above;
}

// Runs draw with the status window on top, then puts the windows that were
// above it back over it in their order.
template <class Draw>
void draw_on_status(Draw draw) {
    // The list is taken before the window is raised, because select_window relinks the chain and
    // leaves the status window with nothing above it.
    const std::vector<std::int16_t> above = windows_above_status();
    tui::select_window(static_cast<std::int16_t>(status_window));
    draw();
    // Lowest first, since each selected window goes on top: with 3 and then 5 above the status
    // window, selecting 3 and 5 leaves 5 on top again.
    for (const std::int16_t h : above) tui::select_window(h);
}

// The whole status window, the status window on top.
void draw_status() {
    write_line(2, 1, "File = " + job().document.name);

    // This widens the clip rectangle again at its end, so it has to be narrowed anew for row 4.
    draw_progress_line(false);
    narrow_text_area(true);
    write_line(2, 4, printer_line());

    const Settings& settings = job().settings;
    const PageGeometry& geometry = settings.geometry;
    // Row 5 is overwritten without clearing, so shorter variants carry blanks: the one after
    // "spacing" covers the last letter left by the longer "Close" text.
    tui::put_string_at(2, 5, std::string(geometry.line_spacing ? "Wide" : "Close") + " line spacing ");
    tui::put_string_at(23, 5, std::string("Text ") +
                                  (settings.truncate_long_lines ? "truncated" : "wrapped  "));
    tui::put_string_at(44, 5, settings.eof_at_1a ? "1a = EOF" : "1a = \x1a  ");

    tui::put_string_at(2, 6, settings.tab_columns == 1
                                 ? std::string("Tabs = spaces      ")
                                 : "Tab to " + std::to_string(settings.tab_columns) + " columns  ");
    // This clears to the end of the text area, so the form feed text at column 44 must be written
    // after it.
    write_line(23, 6, std::string("Form feeds ") +
                          (settings.act_on_form_feeds ? "used   " : "ignored"));
    tui::put_string_at(44, 6, settings.ff_handling == -1  ? "ff = EOF "
                              : settings.ff_handling == 0 ? "ff = NULL"
                                                          : "ff = ' ' ");

    if (geometry.header_mode == HeaderMode::none)
        write_line(2, 7, "No header or footer");
    else
        write_line(2, 7, std::string("Title and page no. as ") +
                             (geometry.header_mode == HeaderMode::header ? "header" : "footer") +
                             (settings.header_on_blank_pages ? " on all pages"
                                                             : ", not on blank pages"));

    narrow_text_area(false);
    if (geometry.header_mode == HeaderMode::none) {
        clear_row(8);
    } else {
        // Run before the row is written, because the row shows the expanded title kept in the job.
        expand_title(job());
        platform::set_attr(info_attr(active_scheme->information_highlight));
        write_line(2, 8, job().title.expanded);
        // Without this the picture numbers would take the highlight colour, and the window would
        // keep it as its attribute when it leaves the top.
        platform::set_attr(info_attr(active_scheme->information.text.foreground));
    }
    show_picture_numbers();
}

}  // namespace

void show_progress_line(bool running) {
    if (!status_entry()) return;
    draw_on_status([running] { draw_progress_line(running); });
    platform::present();
}

void show_read_count(const std::string& count) {
    if (!status_entry()) return;
    draw_on_status([&] {
        narrow_text_area(true);
        write_line(2, 3, count);
        narrow_text_area(false);
    });
    platform::present();
}

// Returns true even when there is no window to draw, since run_menu ends the menu when its refresh
// routine returns false.
bool refresh_status() {
    if (!status_entry()) return true;
    draw_on_status(draw_status);
    platform::present();
    return true;
}

}  // namespace shell
