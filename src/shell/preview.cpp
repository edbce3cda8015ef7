#include "shell/preview.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "engine/compose.h"
#include "engine/document.h"
#include "engine/geometry.h"
#include "engine/imposition.h"
#include "engine/signature.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "shell/colours.h"
#include "shell/commands.h"
#include "shell/dialogs.h"
#include "shell/startup.h"
#include "tui/keyboard.h"
#include "tui/window.h"

namespace shell {

// --- the full-screen view window -------------------------------------------

int open_view_window() {
    int w = open_class_window(1, 1, 80, 25, information_colours, tui::BorderKind::single, "");
    tui::set_cursor_kind(tui::CursorKind::hidden);
    return w;
}

void set_view_title(int window, std::string_view title) {
    // The top edge holds 78 cells between its corners; a longer title would
    // be refused and leave the old one standing.
    tui::set_window_title(static_cast<std::int16_t>(window), title.substr(0, view_columns));
}

void put_view_row(int row, const std::uint8_t* chars, int count) {
    count = std::clamp(count, 0, view_columns);
    const std::uint8_t attr = platform::current_attr();
    // Cell by cell without moving the cursor through the text: a control
    // character takes its one cell like any other, and the last cell of the
    // bottom row does not scroll the window.
    for (int k = 0; k < count; ++k) {
        platform::goto_xy(k + 1, row);
        platform::write_char_attr_at_cursor(chars[k], attr);
    }
    if (count < view_columns) {
        platform::goto_xy(count + 1, row);
        platform::clear_to_eol();
    }
}

namespace {

platform::Rect interior() {
    const tui::TextWindow* w = tui::window_entry(tui::top_window());
    return {w->inner_left, w->inner_top, w->inner_right, w->inner_bottom};
}

}  // namespace

void move_view_up() {
    platform::Rect r = interior();
    platform::move_rect({r.left, r.top + 1, r.right, r.bottom}, r.left, r.top);
}

void move_view_down() {
    platform::Rect r = interior();
    platform::move_rect({r.left, r.top, r.right, r.bottom - 1}, r.left, r.top + 1);
}

void show_help_box(int left, int top, int right, int bottom, std::string_view title,
                   std::string_view text) {
    int h = open_class_window(left, top, right, bottom, help_colours, tui::BorderKind::single, title);
    tui::put_string_at(1, 1, text);
    tui::read_key();
    tui::close_window(static_cast<std::int16_t>(h));
}

// --- the preview ---------------------------------------------------------

namespace {

constexpr std::string_view preview_help_text =
    " Cursor Left/Right - Scroll preview horizontally\r\n"
    " Cursor Up/Down    - Scroll preview vertically\r\n"
    " Home/End          - Top/bottom of page\r\n"
    " Page Down/Page Up - Next/previous page\r\n"
    " ESC               - Exit preview page\r\n"
    " Any other key     - This help screen\r\n"
    "\n"
    " Press a key to return to preview page ";

// Lays page out in the left page buffer at the margin of its own half of
// the sheet: odd pages are left-hand pages, even pages right-hand pages.
int compose_preview_page(int page) {
    if (engine::compose_side(job(), page, page) < 0) return -1;
    if (page % 2 == 0) job().composed.left = job().composed.right;
    return 1;
}

// Buffer row buffer_row from column first into interior row row, each
// character as its code page 437 look-alike.
void draw_view_row(int row, int buffer_row, int first) {
    std::array<std::uint8_t, engine::page_buffer_columns> line;
    platform::cp437_lookalikes(job().composed.left[buffer_row].data(), line.size(), line.data());
    put_view_row(row, line.data() + first, engine::page_buffer_columns - first);
}

void draw_view(int top, int first) {
    for (int r = 0; r < view_rows; ++r) draw_view_row(r + 1, top + r, first);
}

void show_preview_title(int window, int page, int top, int first) {
    const int sheet = engine::sheet_of_page(job(), page);
    // In a booklet folded as signatures, the signature of the sheet too.
    char signature[24] = "";
    if (const int size = job().folding.signature_sheets; size > 0) {
        const int sheets = job().document.analysis.sheet_count;
        std::snprintf(signature, sizeof signature, ", sig. %d",
                      engine::signature_of_sheet(sheet, sheets, size).index + 1);
    }
    char title[160];
    std::snprintf(title, sizeof title,
                  " Preview page %d, sheet %d%s, lines %d-%d, cols. %d-%d, F1=Help, ESC=exit ",
                  page + 1, sheet + 1, signature, top + 1, top + view_rows, first + 1,
                  first + view_columns);
    set_view_title(window, title);
}

}  // namespace

namespace {

// One run of the viewer: the page shown and the view's origin on it.
struct Viewer {
    int window = 0;
    int page = 0;
    int top = 0;    // n: first page row shown
    int first = 0;  // i: first page column shown
    int length = 0; // L, within the page buffer
    int width = 0;  // W, within the page buffer
    int foot = 0;   // the top row that shows the page's foot

    enum Outcome { stay, new_page, leave };

    void draw() const { draw_view(top, first); }

    Outcome move_down() {
        if (top + view_rows < length) {
            move_view_up();
            ++top;
            draw_view_row(view_rows, top + view_rows - 1, first);
            return stay;
        }
        if (page >= job().document.analysis.page_count - 1) return stay;
        platform::beep();
        return go_to(page + 1, 0);
    }

    Outcome move_up() {
        if (top > 0) {
            move_view_down();
            --top;
            draw_view_row(1, top, first);
            return stay;
        }
        if (page == 0) return stay;
        platform::beep();
        return go_to(page - 1, foot);
    }

    Outcome go_to(int p, int row) {
        page = p;
        top = row;
        return new_page;
    }

    Outcome scroll_to(int row, int column) {
        top = row;
        first = column;
        draw();
        return stay;
    }

    Outcome on_key(std::uint16_t key) {
        namespace keys = platform::keys;
        switch (key) {
        case keys::right: return first + view_columns < width ? scroll_to(top, first + 1) : stay;
        case keys::left: return first > 0 ? scroll_to(top, first - 1) : stay;
        case keys::down: return move_down();
        case keys::up: return move_up();
        case keys::home: return scroll_to(0, 0);
        case keys::end: return scroll_to(foot, 0);
        case keys::pgdn: return page < job().document.analysis.page_count - 1 ? go_to(page + 1, 0) : stay;
        case keys::pgup: return page > 0 ? go_to(page - 1, foot) : stay;
        case keys::esc: return leave;
        default:
            show_help_box(15, 8, 65, 17, " Preview Help ", preview_help_text);
            return stay;
        }
    }
};

}  // namespace

int preview(int page) {
    engine::set_preview_page(job().document, page);
    if (compose_preview_page(page) < 0) return -1;
    const engine::PageLimits& limits = engine::current_limits(job().settings.geometry);
    Viewer v;
    v.window = open_view_window();
    v.page = page;
    v.length = std::min<int>(limits.page_length, engine::page_buffer_rows);
    v.width = std::min<int>(limits.page_width, engine::page_buffer_columns);
    v.foot = std::max(0, v.length - view_rows);
    v.draw();
    for (;;) {
        show_preview_title(v.window, v.page, v.top, v.first);
        switch (v.on_key(tui::read_key())) {
        case Viewer::stay: break;
        case Viewer::leave: tui::close_window(static_cast<std::int16_t>(v.window)); return 1;
        case Viewer::new_page:
            engine::set_preview_page(job().document, v.page);
            if (compose_preview_page(v.page) < 0) {
                tui::close_window(static_cast<std::int16_t>(v.window));
                return -1;
            }
            v.draw();
            break;
        }
    }
}

int set_preview_page() {
    int w = open_class_window(28, 10, 51, 12, information_colours, tui::BorderKind::single, " Set preview page ");
    tui::put_string_at(2, 1, "Select page :-");
    const engine::Analysis& a = job().document.analysis;
    std::int16_t value = static_cast<std::int16_t>(a.preview_page + 1);
    int result = key_esc;
    for (;;) {
        if (enter_number(17, 1, value, 3) == key_esc) break;
        if (value >= 1 && value <= a.page_count) {
            engine::set_preview_page(job().document, value - 1);
            result = 1;
            break;
        }
        show_error("Invalid page number");
    }
    tui::close_window(static_cast<std::int16_t>(w));
    return result;
}

namespace {

// A text without a single page (it ends at once) has nothing to show, as it
// has nothing to print: the command does nothing.
bool preview_command(void (*show)()) {
    return with_analysed_document([show] {
        if (job().document.analysis.page_count > 0) show();
    });
}

}  // namespace

bool preview_first_page() {
    return preview_command([] { preview(0); });
}

bool preview_last_page() {
    return preview_command([] { preview(job().document.analysis.page_count - 1); });
}

bool preview_set_page() {
    return preview_command([] {
        if (set_preview_page() == 1) preview(job().document.analysis.preview_page);
    });
}

}  // namespace shell
