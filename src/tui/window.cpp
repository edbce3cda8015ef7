/*
 * Manages overlapping text windows in a table whose open entries are linked from bottom to top
 * through next_up. The console shows the state of the top window; the windows below it keep their
 * picture, cursor and attribute in their table slots. Opening or selecting a window first saves
 * the one on top, and closing one rebuilds the screen from the saved pictures. The output helpers
 * write to whatever clip rectangle is current, normally the top window's interior. init_windows
 * has to succeed before windows can be opened or selected, and release_windows ends that state.
 */
#include "tui/window.h"

#include <algorithm>
#include <array>
#include <new>
#include <string>

#include "platform/console.h"

namespace tui {
namespace {

using platform::Cell;
using platform::Rect;

constexpr int full_cells = platform::screen_cols * platform::screen_rows;

// Window 0's image, the screen before the program, is its slot's own.
struct Toolkit {
    // The index is the window's handle. The table gets its size in init_windows and keeps it until
    // release_windows, so references and pointers to its slots hold in between.
    std::vector<TextWindow> window_table;
    std::int16_t max_windows = 0;
    std::int16_t bottom_window = 0;
    std::int16_t top_window = 0;
    bool windows_ready = false;
    CursorShape startup_cursor_shape{};
    // Static room for a whole screen, so that closing a window needs no memory and cannot fail for
    // lack of it.
    std::array<Cell, full_cells> compose_buffer{};
};

Toolkit kit;

struct BorderChars {
    std::uint8_t top_left, top_right, bottom_left, bottom_right, horizontal, vertical;
};

// Indexed by the numeric value of a BorderKind, so the order of the rows matters and a further
// kind needs a row here as well as a case in valid_border.
constexpr BorderChars border_chars[4] = {
    {' ', ' ', ' ', ' ', ' ', ' '},
    {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3},
    {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA},
    {0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB},
};

const BorderChars& chars_of(BorderKind border) {
    return border_chars[static_cast<std::size_t>(border)];
}

// The kind can come from a cast number; this test keeps chars_of from reading outside its table.
bool valid_border(BorderKind border) {
    switch (border) {
    case BorderKind::none:
    case BorderKind::single:
    case BorderKind::double_line:
    case BorderKind::solid:
        return true;
    }
    return false;
}

// Handle 0, the user's screen, passes once the toolkit is ready, so close_window has to refuse it
// separately.
bool valid_open_handle(std::int16_t h) {
    return kit.windows_ready && h >= 0 && h <= kit.max_windows && kit.window_table[h].is_open;
}

Rect outer_rect(const TextWindow& w) {
    return {w.outer_left, w.outer_top, w.outer_right, w.outer_bottom};
}

// Windows never blink: the background keeps its three colour bits.
std::uint8_t make_attr(int fg, int bg) { return platform::attribute(bg & 7, fg); }

// Puts the console back into the state the window had when it left the top.
void restore_state(const TextWindow& w) {
    // The clip rectangle comes first because the cursor position below is counted from its corner.
    platform::set_clip(w.inner_left, w.inner_top, w.inner_right, w.inner_bottom);
    platform::set_attr(w.text_attr);
    platform::goto_xy(w.cursor_col, w.cursor_row);
    platform::set_cursor_shape(w.cursor_shape);
}

// The window on top leaves it: keep its picture and console state.
void save_top() {
    // Must run while top_window still names the window on the console. The clip rectangle is not
    // saved, as restore_state rebuilds it from the inner edges; the attribute kept is the one in
    // use at this moment.
    TextWindow& w = kit.window_table[kit.top_window];
    platform::copy_from_screen(outer_rect(w), w.image.data());
    w.text_attr = platform::current_attr();
    w.cursor_col = static_cast<std::uint8_t>(platform::where_x());
    w.cursor_row = static_cast<std::uint8_t>(platform::where_y());
    w.cursor_shape = platform::cursor_shape();
}

void show(const TextWindow& w) {
    platform::copy_to_screen(outer_rect(w), w.image.data());
    restore_state(w);
}

// Takes a window out of the chain, searching from the bottom because links lead only upwards: 0,
// 1, 2 without 1 becomes 0, 2. top_window is not changed here; the caller has to set it.
void unlink(std::int16_t h) {
    std::vector<TextWindow>& t = kit.window_table;
    if (kit.bottom_window == h) {
        kit.bottom_window = t[h].next_up;
    } else {
        for (std::int16_t p = kit.bottom_window; p != -1; p = t[p].next_up) {
            if (t[p].next_up == h) {
                t[p].next_up = t[h].next_up;
                break;
            }
        }
    }
    t[h].next_up = -1;
}

// The window must already be out of the chain, since its own link is overwritten and whatever hung
// on it would be lost.
void push_on_top(std::int16_t h) {
    kit.window_table[kit.top_window].next_up = h;
    kit.window_table[h].next_up = -1;
    kit.top_window = h;
}

// Window 0 is the user's own screen; any other window on top is ours.
void sync_user_screen() {
    // The platform is asked first, so a switch happens only when the shown screen is the wrong
    // one.
    if (kit.top_window == 0) {
        if (!platform::user_screen_shown()) platform::show_user_screen(true);
    }
    else if (platform::user_screen_shown())
        platform::show_user_screen(false);
}

void draw_frame(const TextWindow& w, std::string_view title) {
    const BorderChars& b = chars_of(w.border_style);
    // Edges are inclusive, hence the added 1: columns 10 to 20 make a width of 11.
    const int width = w.outer_right - w.outer_left + 1;
    const int height = w.outer_bottom - w.outer_top + 1;
    // The clip rectangle covers the border while the frame is drawn. It and the border attribute
    // stay set at the end, so the caller must set the interior's own.
    platform::set_clip(w.outer_left, w.outer_top, w.outer_right, w.outer_bottom);
    platform::set_attr(w.border_attr);
    platform::goto_xy(1, 1);
    platform::put_char(b.top_left);
    for (int i = 0; i < width - 2; ++i) platform::put_char(b.horizontal);
    platform::put_char(b.top_right);
    for (int r = 2; r < height; ++r) {
        platform::goto_xy(1, r);
        platform::put_char(b.vertical);
        platform::goto_xy(width, r);
        platform::put_char(b.vertical);
    }
    platform::goto_xy(1, height);
    platform::put_char(b.bottom_left);
    for (int i = 0; i < width - 2; ++i) platform::put_char(b.horizontal);
    // Writing the last cell of the clip rectangle would scroll it: write the
    // corner inside the frame and move it into place.
    platform::goto_xy(2, 2);
    platform::put_char(b.bottom_right);
    // The corner also remains in the first interior cell until open_window clears the interior.
    platform::move_rect({w.outer_left + 1, w.outer_top + 1, w.outer_left + 1, w.outer_top + 1},
                        w.outer_right, w.outer_bottom);
    if (title.empty()) return;
    const int len = static_cast<int>(title.size());
    // Centres the title: in columns 1 to 40 a title of 10 starts at 16 and ends at 25, with 15
    // cells on either side. A longer title than the width would give a column below 1, so it
    // starts at 1 and is cut at the right edge.
    const int col = std::max(1, (w.outer_right - w.outer_left + 3 - len) / 2);
    // A title wider than the window stays on the top row.
    platform::goto_xy(col, 1);
    platform::put_string(title.substr(0, static_cast<std::size_t>(width - col + 1)));
}

}  // namespace

std::int16_t init_windows(std::int16_t max_windows) {
    // A second call is refused until release_windows has run. A maximum of 0 is accepted and
    // leaves just the user's screen.
    if (kit.windows_ready || max_windows < 0) return -1;
    try {
        // One slot more than asked for, because slot 0 holds the screen as it was before the
        // program.
        kit.window_table.assign(static_cast<std::size_t>(max_windows) + 1, TextWindow{});
        kit.window_table[0].image.resize(full_cells);
    } catch (const std::bad_alloc&) {
        // Drops a table whose screen image could not be allocated; windows_ready is still false,
        // so a later call may try again.
        kit.window_table.clear();
        return -1;
    }
    kit.startup_cursor_shape = platform::cursor_shape();
    TextWindow& screen = kit.window_table[0];
    screen.inner_left = screen.outer_left = 1;
    screen.inner_top = screen.outer_top = 1;
    screen.inner_right = screen.outer_right = platform::screen_cols;
    screen.inner_bottom = screen.outer_bottom = platform::screen_rows;
    // The user's screen counts as an open window at the bottom, so the chain has a member even
    // with the program's windows closed.
    screen.is_open = true;
    screen.next_up = -1;
    screen.text_attr = platform::current_attr();
    screen.cursor_shape = kit.startup_cursor_shape;
    kit.max_windows = max_windows;
    kit.bottom_window = 0;
    kit.top_window = 0;
    kit.windows_ready = true;
    return 0;
}

// Frees the table without drawing, so windows still visible stay on the screen. Handles and
// pointers from window_entry are invalid afterwards.
void release_windows() {
    kit.window_table.clear();
    kit.window_table.shrink_to_fit();
    kit.max_windows = 0;
    kit.bottom_window = kit.top_window = 0;
    kit.windows_ready = false;
}

std::int16_t open_window(int left, int top, int right, int bottom, int fg, int bg,
                         int border_style, int border_fg, int border_bg,
                         std::string_view title) {
    // Checked before the cast, so that just the four known kinds get through.
    if (border_style < 0 || border_style > 3) return -1;
    return open_window(left, top, right, bottom, fg, bg, static_cast<BorderKind>(border_style),
                       border_fg, border_bg, title);
}

std::int16_t open_window(int left, int top, int right, int bottom, int fg, int bg,
                         BorderKind border, int border_fg, int border_bg, std::string_view title) {
    if (!kit.windows_ready || left < 1 || right > platform::screen_cols || top < 1 ||
        bottom > platform::screen_rows || !valid_border(border))
        return -1;
    // The lowest free slot is taken, so handles are used again: with 1 and 3 open the next window
    // is 2, and an old copy of that handle then names the new window.
    std::int16_t h = 1;
    while (h <= kit.max_windows && kit.window_table[h].is_open) ++h;
    if (h > kit.max_windows) return -1;

    // Built outside the table, so a later failure leaves the free slot, the chain and the screen
    // as they were.
    TextWindow w;
    w.outer_left = w.inner_left = static_cast<std::uint8_t>(left);
    w.outer_top = w.inner_top = static_cast<std::uint8_t>(top);
    w.outer_right = w.inner_right = static_cast<std::uint8_t>(right);
    w.outer_bottom = w.inner_bottom = static_cast<std::uint8_t>(bottom);
    w.text_attr = make_attr(fg, bg);
    w.border_style = border;
    w.border_attr = make_attr(border_fg, border_bg);
    // The border takes one cell on each side: outer columns 10 to 20 leave 11 to 19 for text.
    // Without a border inner and outer edges are equal.
    if (border != BorderKind::none) {
        ++w.inner_left;
        ++w.inner_top;
        --w.inner_right;
        --w.inner_bottom;
    }
    // Also rejects a reversed rectangle without a border.
    if (w.inner_right < w.inner_left || w.inner_bottom < w.inner_top) return -1;
    try {
        // The picture's room is taken at opening, before anything is drawn, so save_top can later
        // copy into it without allocating.
        w.image.resize(static_cast<std::size_t>((right - left + 1) * (bottom - top + 1)));
    } catch (const std::bad_alloc&) {
        return -1;
    }

    // The window on top is saved before the new one is drawn over it.
    save_top();
    if (border != BorderKind::none) draw_frame(w, title);
    platform::set_clip(w.inner_left, w.inner_top, w.inner_right, w.inner_bottom);
    platform::set_attr(w.text_attr);
    // A new window starts with the cursor shape found at start, not with the one its predecessor
    // had, such as a menu's hidden cursor.
    platform::set_cursor_shape(kit.startup_cursor_shape);
    // Fills the interior in the text attribute set above, which also wipes the corner character
    // draw_frame left there.
    platform::clear_clip();

    w.is_open = true;
    kit.window_table[h] = std::move(w);
    push_on_top(h);
    sync_user_screen();
    return h;
}

// Brings an open window to the top and returns the handle that was there, so that the caller can
// select it again later. A window already on top returns its own handle and nothing is redrawn.
std::int16_t select_window(std::int16_t h) {
    if (!valid_open_handle(h)) return -1;
    if (h == kit.top_window) return h;
    const std::int16_t previous = kit.top_window;
    save_top();
    // Unlinked before it is pushed: in the chain 0, 1, 2, pushing 1 while it is still linked would
    // cut 2 off from the bottom.
    unlink(h);
    push_on_top(h);
    show(kit.window_table[h]);
    sync_user_screen();
    return previous;
}

std::int16_t close_window(std::int16_t h) {
    if (h < 1 || !valid_open_handle(h)) return -1;
    std::vector<TextWindow>& t = kit.window_table;
    // Closing a window below the top: keep the top's picture current first,
    // so the rebuild shows it as it is now.
    if (h != kit.top_window) save_top();
    // The picture's memory is given back at once; the slot itself stays in the table and is free
    // for the next open_window.
    t[h].image = {};
    t[h].is_open = false;
    unlink(h);

    // Copies the remaining pictures from bottom to top, so that upper windows cover lower ones.
    // The user's screen at the bottom fills the whole buffer first. The row offsets turn screen
    // rows into picture rows: for a window starting at row 5, screen row 5 is picture row 0 and
    // buffer row 4.
    std::int16_t last = kit.bottom_window;
    for (std::int16_t p = kit.bottom_window; p != -1; p = t[p].next_up) {
        const TextWindow& w = t[p];
        const int width = w.outer_right - w.outer_left + 1;
        for (int r = w.outer_top; r <= w.outer_bottom; ++r)
            std::copy_n(w.image.begin() + (r - w.outer_top) * width, width,
                        kit.compose_buffer.begin() + (r - 1) * platform::screen_cols +
                            (w.outer_left - 1));
        last = p;
    }
    // The finished picture goes out in one copy, so the stages of the rebuild are not drawn on the
    // screen.
    platform::copy_to_screen(Rect{}, kit.compose_buffer.data());
    // The last window of the chain is the top: the one below if the top was closed, otherwise the
    // same one as before.
    kit.top_window = last;
    restore_state(t[last]);
    sync_user_screen();
    return 0;
}

std::int16_t set_window_title(std::int16_t h, std::string_view title) {
    if (!valid_open_handle(h)) return -1;
    const TextWindow& w = kit.window_table[h];
    const int len = static_cast<int>(title.size());
    // The line between the corners has two cells less than the window, and this test ensures that
    // the title fits it. Otherwise the unsigned subtraction used for centring below would wrap.
    if (w.border_style == BorderKind::none || w.outer_right - w.outer_left <= len) return -1;
    const std::int16_t kept = select_window(h);
    if (kept == -1) return -1;

    // Read while the interior is the clip rectangle, since the numbers count from its corner; they
    // are used again only after that rectangle is back.
    const int col = platform::where_x();
    const int row = platform::where_y();
    platform::set_clip(w.outer_left, w.outer_top, w.outer_right, w.outer_bottom);
    const std::uint8_t attr = platform::current_attr();
    platform::set_attr(w.border_attr);
    // The whole top line is written again, which removes a longer old title. In columns 1 to 40
    // the line has 38 cells; a title of 10 starts at offset 14, thus column 16, the same place
    // draw_frame gives it.
    std::string line(static_cast<std::size_t>(w.outer_right - w.outer_left - 1),
                     static_cast<char>(chars_of(w.border_style).horizontal));
    line.replace((line.size() - title.size()) / 2, title.size(), title);
    platform::goto_xy(2, 1);
    platform::put_string(line);
    platform::set_clip(w.inner_left, w.inner_top, w.inner_right, w.inner_bottom);
    platform::set_attr(attr);
    platform::goto_xy(col, row);
    return kept;
}

std::int16_t set_window_colours(std::int16_t h, int fg, int bg, int border_fg, int border_bg) {
    // Other video modes are refused before the window is raised, so the order of the windows does
    // not change then.
    const int mode = platform::video_mode();
    if (mode != platform::video_mono && mode != platform::video_bw80 && mode != platform::video_c80)
        return -1;
    const std::int16_t kept = select_window(h);
    if (kept == -1) return -1;

    TextWindow& w = kit.window_table[h];
    w.border_attr = make_attr(border_fg, border_bg);
    // Only attributes are rewritten, the characters stay. In a window without a border the loops
    // below cover these same cells again, so they end up in the text colours.
    for (int c = w.outer_left; c <= w.outer_right; ++c) {
        platform::set_attr_at(c, w.outer_top, w.border_attr);
        platform::set_attr_at(c, w.outer_bottom, w.border_attr);
    }
    for (int r = w.outer_top + 1; r < w.outer_bottom; ++r) {
        platform::set_attr_at(w.outer_left, r, w.border_attr);
        platform::set_attr_at(w.outer_right, r, w.border_attr);
    }
    w.text_attr = make_attr(fg, bg);
    for (int r = w.inner_top; r <= w.inner_bottom; ++r)
        for (int c = w.inner_left; c <= w.inner_right; ++c) platform::set_attr_at(c, r, w.text_attr);
    // Text written from now on should match the recoloured interior.
    platform::set_attr(w.text_attr);
    return kept;
}

// Moves the top window's interior and leaves its border in place: -2 scrolls up by two rows, 2
// scrolls down by two.
std::int16_t scroll_window(int n) {
    if (!kit.windows_ready) return -1;
    const TextWindow& w = kit.window_table[kit.top_window];
    const Rect inner{w.inner_left, w.inner_top, w.inner_right, w.inner_bottom};
    if (n < 0)
        platform::scroll_up(inner, -n, w.text_attr);
    else
        platform::scroll_down(inner, n, w.text_attr);
    return 0;
}

// Foreground and background change places and the new foreground is bright.
void highlight_text() {
    if (!kit.windows_ready) return;
    // Attribute 0x1F, foreground 15 on background 1, becomes foreground 9 on background 7. The
    // attribute in the slot is left alone, so normal_text can return to it.
    const std::uint8_t a = kit.window_table[kit.top_window].text_attr;
    platform::set_attr(platform::attribute(a & 7, (a >> 4) | 8));
}

void normal_text() {
    if (!kit.windows_ready) return;
    // Relies on the window having stayed on top since highlight_text, because save_top stores the
    // attribute in use, highlighted or not, as the window's own.
    platform::set_attr(kit.window_table[kit.top_window].text_attr);
}

// Shapes are start and end lines within a character cell. Monochrome mode has its own numbers, so
// the mode is asked at each call.
void set_cursor_kind(CursorKind kind) {
    const bool mono = platform::video_mode() == platform::video_mono;
    switch (kind) {
    case CursorKind::hidden: write_cursor_shape({0x20, 0}); break;
    case CursorKind::normal: write_cursor_shape(mono ? CursorShape{11, 12} : CursorShape{6, 7}); break;
    case CursorKind::large: write_cursor_shape(mono ? CursorShape{8, 12} : CursorShape{4, 7}); break;
    }
}

// The same by number: 1 and 2 both give the normal cursor, and numbers outside 0 to 3 change
// nothing.
void set_cursor_kind(int kind) {
    switch (kind) {
    case 0: set_cursor_kind(CursorKind::hidden); break;
    case 1:
    case 2: set_cursor_kind(CursorKind::normal); break;
    case 3: set_cursor_kind(CursorKind::large); break;
    default: break;
    }
}

void read_cursor_shape(CursorShape& shape) { shape = platform::cursor_shape(); }

void write_cursor_shape(const CursorShape& shape) {
    // The start keeps six bits, so the 0x20 of the hidden shape survives; the end keeps five.
    platform::set_cursor_shape({static_cast<std::uint8_t>(shape.start & 0x3F),
                                static_cast<std::uint8_t>(shape.end & 0x1F)});
}

int video_mode() { return platform::video_mode(); }

void put_char_at(int col, int row, std::uint8_t ch) {
    platform::goto_xy(col, row);
    platform::put_char(ch);
}

void put_char_repeat(std::uint8_t ch, int count) {
    // A count of zero or less writes nothing.
    for (int i = 0; i < count; ++i) platform::put_char(ch);
}

void put_char_repeat_at(int col, int row, std::uint8_t ch, int count) {
    platform::goto_xy(col, row);
    put_char_repeat(ch, count);
}

void put_spaces(int count) { put_char_repeat(' ', count); }

void put_spaces_at(int col, int row, int count) { put_char_repeat_at(col, row, ' ', count); }

// Column and row count from the corner of the current clip rectangle. The cursor is left behind
// the text, where a following clear to the end of the row can start.
void put_string_at(int col, int row, std::string_view s) {
    platform::goto_xy(col, row);
    platform::put_string(s);
}

void put_string_repeat(std::string_view s, int count) {
    for (int i = 0; i < count; ++i) platform::put_string(s);
}

void put_string_repeat_at(int col, int row, std::string_view s, int count) {
    platform::goto_xy(col, row);
    put_string_repeat(s, count);
}

std::int16_t top_window() { return kit.windows_ready ? kit.top_window : -1; }

// Closed slots are returned too, so callers must look at is_open. For the top window the picture,
// cursor and attribute in the slot may be older than what the console shows, as save_top writes
// them when it loses its place.
const TextWindow* window_entry(std::int16_t h) {
    if (!kit.windows_ready || h < 0 || h > kit.max_windows) return nullptr;
    return &kit.window_table[h];
}

}  // namespace tui
