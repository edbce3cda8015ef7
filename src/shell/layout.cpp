/*
 * Runs the page layout menu and the editor behind its Customise item, where keys trade single
 * units between the margins, columns and lines of the job's geometry. edit_layout loops: it draws
 * the title and the values, reads a key and hands it to apply_layout_key, which changes the
 * settings in place, so the next pass shows the result and Esc has nothing left to store. What a
 * key takes from one field it gives to another, which keeps the page full. margin_keys_target is
 * shared by the Custom menu, F2 to F4, the left and right keys and the title.
 */
#include "shell/layout.h"

#include <cstdio>
#include <iterator>

#include "engine/document.h"
#include "engine/geometry.h"
#include "engine/settings.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "shell/colours.h"
#include "shell/startup.h"
#include "shell/status.h"
#include "tui/keyboard.h"
#include "tui/window.h"

namespace shell {

std::int16_t margin_keys_target = target_both_pages;
// draw_values picks its window by this number, so edit_layout sets it before the first drawing and
// clears it after closing.
int layout_editor_window = 0;

// These three do from the menu what F3, F4 and F2 do inside the editor. Only key_left and
// key_right act on the choice; the vertical and the Ctrl keys change both pages whatever it is.
bool margin_keys_left_page() {
    margin_keys_target = target_left_page;
    return true;
}
bool margin_keys_right_page() {
    margin_keys_target = target_right_page;
    return true;
}
bool margin_keys_both_pages() {
    margin_keys_target = target_both_pages;
    return true;
}

namespace {

using namespace engine;

// M and C each begin two items, so the right-to-left ones take their second letter, i and o.
const tui::MenuItem control_items[] = {
    {"Exit to main menu        ", 0, on_job<control_exit>},
    {"Mirror left page on right", 0, on_job<control_mirror_left_on_right>},
    {"Mirror right page on left", 1, on_job<control_mirror_right_on_left>},
    {"Copy left page to right  ", 0, on_job<control_copy_left_to_right>},
    {"Copy right page to left  ", 1, on_job<control_copy_right_to_left>},
};
// The hot characters have to differ although the texts begin alike. The indexes pick, from top to
// bottom, 5, 7, 8, 6, M, a, x and c.
const tui::MenuItem quick_items[] = {
    {"80 x 55,wide spaced,header   ", 5, on_job<quick_80x55_wide_header>},
    {"80 x 57,wide spaced          ", 6, on_job<quick_80x57_wide>},
    {"80 x 66,close spaced,header  ", 0, on_job<quick_80x66_close_header>},
    {"80 x 66,close spaced         ", 5, on_job<quick_80x66_close>},
    {"80 x Max,close spaced,header ", 5, on_job<quick_80xmax_close_header>},
    {"80 x Max,close spaced        ", 6, on_job<quick_80xmax_close>},
    {"Max x Max,close spaced,header", 2, on_job<quick_maxxmax_close_header>},
    {"Max x Max,close spaced       ", 10, on_job<quick_maxxmax_close>},
};
const tui::MenuItem format_items[] = {
    {"Close line spacing ", 0, on_job<format_close_spacing>},
    {"Wide line spacing  ", 0, on_job<format_wide_spacing>},
    {"Header             ", 0, on_job<format_header>},
    {"Footer             ", 0, on_job<format_footer>},
    {"No header or footer", 0, on_job<format_no_header>},
};
// The hot letters mark the word that tells the three margin items apart.
const tui::MenuItem custom_items[] = {
    {"Customise ...                ", 0, edit_layout},
    {"Margin keys affect left page ", 19, margin_keys_left_page},
    {"Margin keys affect right page", 19, margin_keys_right_page},
    {"Margin keys affect both pages", 19, margin_keys_both_pages},
};

// Control already has the C, so Custom answers to its second letter, u.
const tui::DropDown layout_drop_downs[] = {
    {tui::item_count(control_items), "Control", 0, control_items},
    {tui::item_count(quick_items), "Quick", 0, quick_items},
    {tui::item_count(format_items), "Format", 0, format_items},
    {tui::item_count(custom_items), "Custom", 1, custom_items},
};

}  // namespace

const tui::PullDownMenu layout_menu_bar = {
    static_cast<std::uint8_t>(std::size(layout_drop_downs)), layout_drop_downs,
    refresh_status};

bool layout_menu() {
    // Esc and "Exit to main menu" both lead back to the main menu.
    run_class_menu(layout_menu_bar);
    // True keeps the main menu running after this one has closed.
    return true;
}

// --- the editor's keys ------------------------------------------------------

namespace {

// A reference into the live settings, not a copy: each key changes the job at once, and leaving
// the editor keeps the changes.
PageGeometry& geo() { return job().settings.geometry; }

// One unit from one margin to another; nothing when the source is empty.
bool shift(std::uint8_t& from, std::uint8_t& to) {
    // The margins are unsigned bytes, so taking one from 0 would give 255. The false result also
    // tells key_down and key_right that the margin is used up and the print area has to give way.
    if (from == 0) return false;
    --from;
    ++to;
    return true;
}

// Neither helper checks a limit; callers test the value first, since shrinking a 0 would wrap to
// 255.
void grow(std::uint8_t& v) { ++v; }
void shrink(std::uint8_t& v) { --v; }

// Stops when the top margin is 0. A line that key_down took from the area does not come back here;
// only Ctrl+Down adds lines.
void key_up(PageGeometry& geometry) { shift(geometry.top_margin, geometry.bottom_margin); }

// With 60 lines, a top margin of 6 and a bottom margin of 0 there is nothing to shift, so
// set_lines is asked for 59 lines and a top margin of 7. At 2 lines the key does nothing.
void key_down(PageGeometry& geometry) {
    if (shift(geometry.bottom_margin, geometry.top_margin)) return;
    // At the foot of the page the area moves on by losing its last line.
    if (geometry.lines > 2)
        set_lines(job(), static_cast<std::int16_t>(geometry.lines - 1),
                  static_cast<std::int16_t>(geometry.top_margin + 1), geometry.header_mode);
}

// Narrows the print area by one column on both pages; the given margins
// (one of each page) take the column.
void narrow(PageGeometry& geometry, std::uint8_t& left_page_margin, std::uint8_t& right_page_margin) {
    // Both pages share one column count, so a column taken here is free on each of them and each
    // needs a margin to receive it. At 20 columns nothing changes, the margins included, because
    // growing them alone would overfill the page.
    if (geometry.columns <= 20) return;
    shrink(geometry.columns);
    grow(left_page_margin);
    grow(right_page_margin);
}

// A text moves left when its left margin gives a unit to its right one. Unlike key_right, this key
// never narrows the area: with the giving margin at 0 that page stays where it is.
void key_left(PageGeometry& geometry) {
    switch (margin_keys_target) {
        case target_left_page: shift(geometry.left_page_left_margin, geometry.left_page_right_margin); break;
        case target_right_page: shift(geometry.right_page_left_margin, geometry.right_page_right_margin); break;
        default:
            // Both texts move outwards, mirrored, each as far as it can.
            shift(geometry.left_page_left_margin, geometry.left_page_right_margin);
            // For the right page outwards means to the right, so here the right margin gives, the
            // reverse of the single-page case above.
            shift(geometry.right_page_right_margin, geometry.right_page_left_margin);
            break;
    }
}

void key_right(PageGeometry& geometry) {
    switch (margin_keys_target) {
        // With margins of 5 and 0 around 80 columns the left page becomes 6, 79, 0. The shared
        // column count shrinks for the right page too, whose right margin takes its spare column,
        // so that its text keeps its left edge.
        case target_left_page:
            if (!shift(geometry.left_page_right_margin, geometry.left_page_left_margin))
                narrow(geometry, geometry.left_page_left_margin, geometry.right_page_right_margin);
            break;
        // Once the right margin is 0 the right page's left edge moves in by a column. The left
        // page gives up its last column to its right margin and keeps its own left edge.
        case target_right_page:
            if (!shift(geometry.right_page_right_margin, geometry.right_page_left_margin))
                narrow(geometry, geometry.left_page_right_margin, geometry.right_page_left_margin);
            break;
        default: {
            // Both texts move towards the fold; with both fold-side margins
            // used up the print area narrows from the outside.
            const bool moved_left = shift(geometry.left_page_right_margin, geometry.left_page_left_margin);
            // Both shifts are done before either result is tested, so a page that can still move
            // does so even when the other cannot.
            const bool moved_right = shift(geometry.right_page_left_margin, geometry.right_page_right_margin);
            // One page that moved is enough to keep the width. With fold-side margins of 0 and 2
            // the next two presses move the right page alone, and only the third narrows the area.
            if (!moved_left && !moved_right)
                narrow(geometry, geometry.left_page_left_margin, geometry.right_page_right_margin);
            break;
        }
    }
}

// lines and block_lines change together here and in key_ctrl_down, so the difference between them
// stays the same. The freed line goes to the bottom margin and the top edge stays put.
void key_ctrl_up(PageGeometry& geometry) {
    if (geometry.lines <= 2) return;
    shrink(geometry.lines);
    shrink(geometry.block_lines);
    grow(geometry.bottom_margin);
}

void key_ctrl_down(PageGeometry& geometry) {
    // A reference, so that the shrink below reaches the margin chosen here. The bottom margin is
    // used first; once it is 0 the area grows upwards into the top margin, and with both at 0 the
    // key does nothing.
    std::uint8_t& from = geometry.bottom_margin > 0 ? geometry.bottom_margin : geometry.top_margin;
    if (from == 0) return;
    shrink(from);
    grow(geometry.lines);
    grow(geometry.block_lines);
}

// The freed column goes to the fold side, while key_ctrl_right takes from the outside first, so
// the two do not cancel out. A left page of 5, 80, 3 becomes 5, 79, 4 and then 4, 80, 4: the text
// has moved one column outwards.
void key_ctrl_left(PageGeometry& geometry) { narrow(geometry, geometry.left_page_right_margin, geometry.right_page_left_margin); }

void key_ctrl_right(PageGeometry& geometry) {
    // The shrinks below rely on this test and on each page's margins and columns adding up to
    // page_width. While the columns are fewer than that, each page has at least one unit in a
    // margin, so the fold-side margin is not 0 when the outer one is.
    if (geometry.columns >= engine::current_limits(job().settings.geometry).page_width) return;
    grow(geometry.columns);
    // The outer margins give way first.
    shrink(geometry.left_page_left_margin > 0 ? geometry.left_page_left_margin : geometry.left_page_right_margin);
    // The right page is mirrored: its outer margin is the right one.
    shrink(geometry.right_page_right_margin > 0 ? geometry.right_page_right_margin : geometry.right_page_left_margin);
}

}  // namespace

// Changes only the geometry and the target and draws nothing; the caller shows the result. Esc
// would return false like an unknown key, so edit_layout tests for it first.
bool apply_layout_key(std::uint16_t key) {
    namespace k = platform::keys;
    PageGeometry& geometry = geo();
    switch (key) {
        case k::up: key_up(geometry); break;
        case k::down: key_down(geometry); break;
        case k::left: key_left(geometry); break;
        case k::right: key_right(geometry); break;
        case k::ctrl_up: key_ctrl_up(geometry); break;
        case k::ctrl_down: key_ctrl_down(geometry); break;
        case k::ctrl_left: key_ctrl_left(geometry); break;
        case k::ctrl_right: key_ctrl_right(geometry); break;
        case k::f2: margin_keys_target = target_both_pages; break;
        case k::f3: margin_keys_target = target_left_page; break;
        case k::f4: margin_keys_target = target_right_page; break;
        default: return false;
    }
    return true;
}

// --- the editor's picture ---------------------------------------------------

std::string layout_editor_title() {
    // A target that is neither left nor right reads as both pages, matching the default branches
    // of key_left and key_right.
    const char* page = margin_keys_target == target_left_page    ? "left page"
                       : margin_keys_target == target_right_page ? "right page"
                                                                 : "both pages";
    return std::string(" Page layout, ") + page + " selected, F1=help, ESC=exit ";
}

namespace {

// Interior column of each page picture's outline.
constexpr int page_outline_left[2] = {9, 47};

// The outline is 20 columns wide with its corners on rows 3 and 14. For a left edge of 9 the right
// edge is 28, which leaves columns 10 to 27 for the texts inside.
void draw_page_outline(int left) {
    const int right = left + 19;
    tui::put_char_at(left, 3, 0xDA);
    tui::put_char_repeat(0xC4, 18);
    tui::put_char_at(right, 3, 0xBF);
    for (int row = 4; row <= 13; ++row) {
        tui::put_char_at(left, row, 0xB3);
        tui::put_char_at(right, row, 0xB3);
    }
    tui::put_char_at(left, 14, 0xC0);
    tui::put_char_repeat(0xC4, 18);
    tui::put_char_at(right, 14, 0xD9);
}

// Drawn once when the editor opens. draw_values later writes only the numbers and the header or
// footer, so those must stay clear of the labels placed here.
void draw_fixed_picture() {
    for (int row = 2; row <= 15; ++row) tui::put_char_at(37, row, 0xDE);
    for (int left : page_outline_left) draw_page_outline(left);
    tui::put_string_at(13, 2, "Top Margin");
    tui::put_string_at(51, 2, "Top Margin");
    tui::put_string_at(3, 8, "Left");
    tui::put_string_at(30, 8, "Right");
    tui::put_string_at(41, 8, "Left");
    tui::put_string_at(68, 8, "Right");
    for (int col : {2, 30, 40, 68}) tui::put_string_at(col, 9, "Margin");
    tui::put_string_at(11, 15, "Bottom Margin");
    tui::put_string_at(49, 15, "Bottom Margin");
}

// The format must hold exactly one %d. The longest text used, a byte value with "characters", fits
// the buffer easily, and snprintf would cut a longer one.
void put_number_at(int col, int row, const char* format, int value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    tui::put_string_at(col, row, text);
}

// Header or footer rule and label inside one page outline.
void draw_title_picture(int col, HeaderMode mode) {
    // As wide as the rule and the labels. All four rows are written in every mode, so whatever an
    // earlier mode left there is covered.
    const char* const blank = "                ";
    const std::string rule(16, '\xC4');
    const bool header = mode == HeaderMode::header, footer = mode == HeaderMode::footer;
    tui::put_string_at(col, 4, header ? "     Header     " : blank);
    tui::put_string_at(col, 5, header ? rule : blank);
    tui::put_string_at(col, 12, footer ? rule : blank);
    tui::put_string_at(col, 13, footer ? "     Footer     " : blank);
}

void draw_values() {
    const auto editor = static_cast<std::int16_t>(layout_editor_window);
    // The drawing goes to the selected window, so the editor's is selected first and the earlier
    // one put back at the end, if there was one.
    const std::int16_t previous = tui::select_window(editor);
    const PageGeometry& geometry = geo();
    // Each value ends in a blank so that a shorter number covers a longer one.
    for (int page = 0; page < 2; ++page) {
        // The two outlines start 38 columns apart, at 9 and 47, so one set of positions serves
        // both. Lines, columns, top and bottom margin are common to the pages and appear twice;
        // the side margins below differ.
        const int dx = page * 38;
        put_number_at(24 + dx, 2, "%d ", geometry.top_margin);
        put_number_at(13 + dx, 8, "%d characters ", geometry.columns);
        put_number_at(15 + dx, 9, "%d lines ", geometry.lines);
        put_number_at(25 + dx, 15, "%d ", geometry.bottom_margin);
        draw_title_picture(11 + dx, geometry.header_mode);
    }
    put_number_at(4, 10, "%d ", geometry.left_page_left_margin);
    put_number_at(32, 10, "%d ", geometry.left_page_right_margin);
    put_number_at(42, 10, "%d ", geometry.right_page_left_margin);
    put_number_at(70, 10, "%d ", geometry.right_page_right_margin);
    if (previous > 0) tui::select_window(previous);
}

}  // namespace

void show_layout_help() {
    const int window = open_class_window(14, 5, 66, 21, help_colours, tui::BorderKind::single, " Layout Help ");
    platform::goto_xy(1, 1);
    // The 15 rows of text, blank ones included, fill the inside of the window exactly. An added
    // line needs a taller window.
    platform::put_string(
        " Cursor Left/Right - Adjust left/right margins\r\n"
        " Cursor Up/Down    - Adjust top/bottom margins\r\n"
        " Ctl Left/Right    - Adjust width of print area\r\n"
        " Ctl Up/Down       - Adjust length of print area\r\n"
        " F2                - Cursor keys affect both pages\r\n"
        " F3                - Cursor keys affect left page\r\n"
        " F4                - Cursor keys affect right page\r\n"
        " ESC               - Exit page layout\r\n"
        " Any other key     - This help screen\r\n"
        "\n"
        " If using the numeric pad, NumLock should be off\r\n"
        "\n"
        " Set up the printing area first, then the margins\r\n"
        "\n"
        // The last line fills the bottom row: a line end after it would
        // scroll the first line out of the window.
        " Press a key to return to the menu ");
    // This key only closes the help; it is not passed on to the editor as a command.
    tui::read_key();
    tui::close_window(static_cast<std::int16_t>(window));
}

bool edit_layout() {
    layout_editor_window =
        open_class_window(3, 7, 78, 24, information_colours, tui::BorderKind::single, layout_editor_title());
    tui::set_cursor_kind(tui::CursorKind::hidden);
    draw_fixed_picture();
    const auto editor = static_cast<std::int16_t>(layout_editor_window);
    for (;;) {
        // Set again on each pass because F2 to F4 change the page named in it.
        tui::set_window_title(editor, layout_editor_title());
        draw_values();
        const std::uint16_t key = tui::read_key();
        if (key == platform::keys::esc) break;
        // F1 has no case of its own: it brings up the help as any unknown key does.
        if (!apply_layout_key(key)) show_layout_help();
    }
    tui::close_window(editor);
    layout_editor_window = 0;
    // Done even when no key changed anything, since the loop keeps no record of changes.
    engine::invalidate_analysis(job().document);
    return true;
}

}  // namespace shell
