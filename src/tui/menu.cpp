/*
 * Runs a bar of titles with the current title's items dropped down below it. run_menu checks the
 * fit, opens both windows, and then loops: refresh, read a key, and leave, change title, move the
 * selection or carry out an item. MenuRun carries the selection and window handles between the
 * helpers. Output goes to the window on top, so the drop-down is closed before the bar is redrawn.
 * Both windows are closed while an action runs and opened again afterwards.
 */
#include "tui/menu.h"

#include <algorithm>
#include <cstring>

#include "platform/keys.h"
#include "platform/screen.h"
#include "tui/keyboard.h"
#include "tui/window.h"

namespace tui {
namespace {

namespace keys = platform::keys;

int text_length(const char* s) { return static_cast<int>(std::strlen(s)); }

// The colours of one run, read through the caller's references every time a
// window opens so that an action's colour change shows at once.
struct MenuColours {
    const std::uint8_t& fg;
    const std::uint8_t& bg;
    const std::uint8_t& border_fg;
    const std::uint8_t& border_bg;
    const std::uint8_t& highlight;
};

// title and item index the caller's tables; item belongs to the current title and starts at 0
// again when the title changes. drop_window is meaningful only while drop_open is true.
struct MenuRun {
    const PullDownMenu& menu;
    MenuColours colours;
    int left, top, right;
    int bar_right = 0;
    int title = 0;
    int item = 0;
    std::int16_t bar_window = -1;
    std::int16_t drop_window = -1;
    bool drop_open = false;

    const DropDown& current() const { return menu.drop_downs[title]; }
};

// A blank, then the text with its hot character in the highlight colour.
void draw_entry(const MenuColours& c, const char* text, int hot, bool selected) {
    // A selected entry is drawn in reverse video.
    const std::uint8_t attr =
        selected ? platform::attribute(c.fg & 7, c.bg & 7) : platform::attribute(c.bg & 7, c.fg);
    // The hot character takes over the background of its entry. With foreground 15 on background
    // 1, a selected entry has foreground 1 on background 7, and its hot character also stands on
    // 7.
    const std::uint8_t hot_attr = platform::attribute((attr >> 4) & 7, c.highlight);
    platform::set_attr(attr);
    platform::put_char(' ');
    for (int i = 0; text[i] != '\0'; ++i) {
        platform::set_attr(i == hot ? hot_attr : attr);
        platform::put_char(static_cast<std::uint8_t>(text[i]));
    }
    // Leaves the entry's own colours current; draw_items relies on this for the blank it adds
    // behind the text.
    platform::set_attr(attr);
}

void draw_bar(const MenuRun& run) {
    // Column 1 stays blank. A title then uses its length plus two cells, the same step that
    // drop_down_left and the width sum in run_menu count with.
    platform::goto_xy(2, 1);
    for (int t = 0; t < run.menu.drop_down_count; ++t) {
        const DropDown& d = run.menu.drop_downs[t];
        draw_entry(run.colours, d.title, d.title_hot_index, t == run.title);
        platform::put_char(' ');
    }
}

void draw_items(const MenuRun& run) {
    const DropDown& d = run.current();
    for (int i = 0; i < d.item_count; ++i) {
        platform::goto_xy(1, i + 1);
        draw_entry(run.colours, d.items[i].text, d.items[i].hot_index, i == run.item);
        // Without moving the cursor, so the longest item may fill the last
        // interior column without scrolling the drop-down.
        platform::write_char_attr_at_cursor(' ', platform::current_attr());
    }
}

int drop_down_left(const MenuRun& run) {
    int col = run.left;
    // With the bar at column 1 and a first title of four letters, the second drop-down starts at
    // column 7.
    for (int t = 0; t < run.title; ++t) col += text_length(run.menu.drop_downs[t].title) + 2;
    return col;
}

// Column of the drop-down's left border, or -1 when it cannot be placed.
int place_drop_down(const MenuRun& run, int& width) {
    int longest = 0;
    const DropDown& d = run.current();
    for (int i = 0; i < d.item_count; ++i) longest = std::max(longest, text_length(d.items[i].text));
    // Distance from left to right border, not a cell count: a longest text of 10 gives 13, thus 14
    // columns with 12 inside for the blank, the text and the closing blank.
    width = longest + 3;
    int col = drop_down_left(run);
    // A drop-down that would pass the right limit moves left until it ends there: at column 70
    // with width 13 and limit 80 it goes to 67.
    if (col + width > run.right) col = run.right - width;
    return col < 1 ? -1 : col;
}

void open_bar(MenuRun& run) {
    const MenuColours& c = run.colours;
    run.bar_window = open_window(run.left, run.top, run.bar_right, run.top + 2, c.fg, c.bg,
                                 BorderKind::single, c.border_fg, c.border_bg, "");
    set_cursor_kind(CursorKind::hidden);
    draw_bar(run);
}

void open_drop_down(MenuRun& run) {
    int width = 0;
    const int col = place_drop_down(run, width);
    // Without a place for it drop_open stays false and the bar works on alone.
    if (col < 0) return;
    const MenuColours& c = run.colours;
    // The top border lies on the bar's bottom border. With the bar at row 1 and 5 items the window
    // covers rows 3 to 9, leaving rows 4 to 8 for the items.
    run.drop_window = open_window(col, run.top + 2, col + width, run.top + run.current().item_count + 3,
                                  c.fg, c.bg, BorderKind::single, c.border_fg, c.border_bg, "");
    // Opening can also fail for lack of rows, of a free window slot or of memory; keys still move
    // and choose items then, but nothing is drawn for them.
    run.drop_open = run.drop_window != -1;
    if (!run.drop_open) return;
    set_cursor_kind(CursorKind::hidden);
    draw_items(run);
}

void close_drop_down(MenuRun& run) {
    // The test lets callers close without knowing whether a drop-down was opened.
    if (run.drop_open) close_window(run.drop_window);
    run.drop_open = false;
}

void close_menu(MenuRun& run) {
    close_drop_down(run);
    close_window(run.bar_window);
}

// The first title after the current one, wrapping, whose hot letter gives
// this Alt key; the current title itself is not matched.
int title_for_alt_key(const MenuRun& run, std::uint16_t key) {
    // With three titles and title 2 current, 0 is tried and then 1. The current title's own Alt
    // key therefore gives -1 and leaves its drop-down as it is.
    const int n = run.menu.drop_down_count;
    for (int step = 1; step < n; ++step) {
        const int t = (run.title + step) % n;
        const DropDown& d = run.menu.drop_downs[t];
        const std::uint16_t code = keys::alt_letter(upper_key(static_cast<unsigned char>(d.title[d.title_hot_index])));
        if (code != 0 && code == key) return t;
    }
    return -1;
}

// The first item after the current one, wrapping and ending with the
// current item itself, whose hot character is this key.
int item_for_hot_key(const MenuRun& run, std::uint16_t key) {
    const DropDown& d = run.current();
    const int n = d.item_count;
    // Starting behind the current item lets items with the same hot character take turns: if 0 and
    // 2 of three share S, S goes from 0 to 2 and next time back to 0. The last step lets a lone
    // match find itself.
    for (int step = 1; step <= n; ++step) {
        const int i = (run.item + step) % n;
        const MenuItem& m = d.items[i];
        if (upper_key(static_cast<unsigned char>(m.text[m.hot_index])) == upper_key(key)) return i;
    }
    return -1;
}

bool is_letter_or_digit(std::uint16_t key) {
    // Blanks, punctuation and extended keys are kept out here, so they cannot choose an item
    // whatever its hot character is.
    const char c = upper_key(key);
    return key < 128 && ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
}

}  // namespace

std::int16_t run_menu(const PullDownMenu& menu, const std::uint8_t& fg, const std::uint8_t& bg,
                      const std::uint8_t& border_fg, const std::uint8_t& border_bg,
                      const std::uint8_t& highlight, int left, int top, int right) {
    if (left < 1 || right > platform::screen_cols || top < 1) return -1;
    MenuRun run{menu, {fg, bg, border_fg, border_bg, highlight}, left, top, right};
    // Two border columns, the blank before the first title and one spare column at the end. The
    // spare one keeps the drawing out of the last interior cell, where a write would scroll the
    // one-row bar.
    run.bar_right = left + 3;
    for (int t = 0; t < menu.drop_down_count; ++t) run.bar_right += text_length(menu.drop_downs[t].title) + 2;
    if (run.bar_right > right) return -1;
    // Checked before anything is drawn, so a misfit leaves the screen alone.
    int width = 0;
    // Tests the first drop-down's columns; the others are placed when their title is reached.
    if (place_drop_down(run, width) < 0) return -1;

    open_bar(run);
    open_drop_down(run);
    for (;;) {
        // Runs with the menu windows open, so a refresh that draws elsewhere has to leave the bar
        // or drop-down on top again.
        if (menu.refresh && !menu.refresh()) {
            close_menu(run);
            return 1;
        }
        const std::uint16_t key = read_key();
        if (key == keys::esc) {
            close_menu(run);
            return keys::esc;
        }
        int new_title = -1;
        const int n = menu.drop_down_count;
        // Adding n - 1 instead of subtracting 1 keeps the remainder from going negative: from
        // title 0 of 4, Left gives 3.
        if (key == keys::left)
            new_title = (run.title + n - 1) % n;
        else if (key == keys::right)
            new_title = (run.title + 1) % n;
        else
            new_title = title_for_alt_key(run, key);
        if (new_title != -1) {
            close_drop_down(run);
            run.title = new_title;
            // The new drop-down may have fewer items than the old one, so the old index could lie
            // outside it.
            run.item = 0;
            draw_bar(run);
            open_drop_down(run);
            continue;
        }
        const int items = run.current().item_count;
        if (key == keys::up || key == keys::down) {
            run.item = (run.item + (key == keys::up ? items - 1 : 1)) % items;
            if (run.drop_open) draw_items(run);
            continue;
        }
        int chosen = -1;
        if (key == keys::enter)
            chosen = run.item;
        else if (is_letter_or_digit(key))
            chosen = item_for_hot_key(run, key);
        if (chosen == -1) continue;

        // Kept so that the menu comes back with the chosen item selected.
        run.item = chosen;
        close_menu(run);
        // The windows are already closed here, so a false result can return directly.
        if (!run.current().items[chosen].action()) return 1;
        open_bar(run);
        open_drop_down(run);
    }
}

}  // namespace tui
