#include "shell/colours.h"

#include <iterator>

#include "engine/colour_scheme.h"

#include "platform/keys.h"
#include "platform/screen.h"
#include "shell/dialogs.h"
#include "shell/startup.h"
#include "tui/keyboard.h"
#include "tui/menu.h"
#include "tui/window.h"

namespace shell {

namespace {

constexpr engine::ColourScheme mono_values = {15, 0, 15, 0, 7, 0, 15, 0, 7, 0, 0,
                                              15, 0, 15, 0, 15, 0, 15, 0, 15, 15, 15};

}  // namespace

engine::ColourScheme mono_scheme = mono_values;

namespace {

engine::ColourScheme& scheme() { return engine::settings.colour_scheme; }

// The copy taken when the colour menu opens.
engine::ColourScheme entry_copy{};

}  // namespace

int open_class_window(int left, int top, int right, int bottom, SchemeIndex colours, int style,
                      std::string_view title) {
    const engine::ColourScheme& s = *active_scheme;
    return open_window_or_exit(left, top, right, bottom, s[colours], s[colours + 1], style,
                               s[colours + 2], s[colours + 3], title);
}

std::int16_t run_class_menu(const tui::PullDownMenu& menu) {
    const engine::ColourScheme& s = *active_scheme;
    return tui::run_menu(menu, s[menu_colours], s[menu_colours + 1], s[menu_colours + 2],
                         s[menu_colours + 3], s[menu_highlight], 3, 2, 79);
}

void set_default_colours() { scheme() = engine::default_colour_scheme; }

void next_legible_foreground(std::uint8_t& foreground, int background, int step) {
    do {
        foreground = static_cast<std::uint8_t>((foreground + 16 + step) % 16);
    } while (!engine::is_legible(foreground, background));
}

void next_legible_background(int foreground, std::uint8_t& background, int step) {
    do {
        background = static_cast<std::uint8_t>((background + 8 + step) % 8);
    } while (!engine::is_legible(foreground, background));
}

void make_foreground_legible(std::uint8_t& foreground, int background) {
    while (!engine::is_legible(foreground, background))
        foreground = static_cast<std::uint8_t>((foreground + 1) % 16);
}

void recolour_permanent_windows() {
    const engine::ColourScheme& s = *active_scheme;
    tui::set_window_colours(static_cast<std::int16_t>(main_window), s[0], s[1], s[2], s[3]);
    // Recolouring selects the window; the status window stays on top.
    tui::set_window_colours(static_cast<std::int16_t>(status_window), s[4], s[5], s[6], s[7]);
}

namespace {

const char* const common_text =
    " keys to change the foreground.\r\n"
    "\n"
    " If you can't get the colour you would\r\n"
    " like it may be because foldrex will only\r\n"
    " use pairs of colours that are reasonably\r\n"
    " legible - try changing the other colour.\r\n"
    "\n"
    " Press \x11\x2d\xd9 to select & exit or Esc to\r\n"
    // No line end after the last line: the sample would scroll.
    " quit without changing.";

// The key loop of both editors on the working pair fg, bg; preview draws
// the working colours. True when Enter accepted them.
bool edit_pair(std::uint8_t& fg, std::uint8_t& bg, void (*preview)(std::int16_t, int, int),
               std::int16_t window) {
    for (;;) {
        std::uint16_t key = tui::read_key();
        switch (key) {
            case platform::keys::enter: return true;
            case platform::keys::esc: return false;
            case platform::keys::left: next_legible_foreground(fg, bg, +1); break;
            case platform::keys::right: next_legible_foreground(fg, bg, -1); break;
            case platform::keys::up: next_legible_background(fg, bg, +1); break;
            case platform::keys::down: next_legible_background(fg, bg, -1); break;
            default: break;
        }
        preview(window, fg, bg);
    }
}

// Sample-window recolouring: the text pair, or the border pair, of the
// window on top; the other pair is read back from the window itself.
void preview_text(std::int16_t h, int fg, int bg) {
    const tui::TextWindow* w = tui::window_entry(h);
    tui::set_window_colours(h, fg, bg, w->border_attr & 15, w->border_attr >> 4);
}
void preview_border(std::int16_t h, int fg, int bg) {
    const tui::TextWindow* w = tui::window_entry(h);
    tui::set_window_colours(h, w->text_attr & 15, w->text_attr >> 4, fg, bg);
}

std::int16_t open_sample(const char* title, int style, int fg, int bg, int bfg, int bbg,
                         const char* first_text) {
    int h = open_window_or_exit(18, 7, 61, 19, fg, bg, style, bfg, bbg, title);
    platform::goto_xy(1, 1);
    platform::put_string(first_text);
    platform::put_string(common_text);
    return static_cast<std::int16_t>(h);
}

}  // namespace

void edit_window_colours(const char* title, int border_style, std::uint8_t& foreground,
                         std::uint8_t& background, int border_fg, int border_bg) {
    std::uint8_t fg = foreground, bg = background;
    std::int16_t h = open_sample(title, border_style, fg, bg, border_fg, border_bg,
                                 " Press the up/down cursor keys to change\r\n"
                                 " the background colour and the left/right\r\n");
    bool keep = edit_pair(fg, bg, preview_text, h);
    tui::close_window(h);
    if (keep) {
        foreground = fg;
        background = bg;
    }
}

void edit_border_colours(const char* title, int border_style, int window_fg, int window_bg,
                         std::uint8_t& border_fg, std::uint8_t& border_bg) {
    std::uint8_t fg = border_fg, bg = border_bg;
    std::int16_t h = open_sample(title, border_style, window_fg, window_bg, fg, bg,
                                 " Press the up/down cursor keys to change\r\n"
                                 " the border background and the left/right\r\n");
    bool keep = edit_pair(fg, bg, preview_border, h);
    tui::close_window(h);
    if (keep) {
        border_fg = fg;
        border_bg = bg;
    }
}

namespace {

// After a main-class edit: recolour in place, status window back on top.
void show_main() {
    const engine::ColourScheme& s = scheme();
    tui::set_window_colours(static_cast<std::int16_t>(main_window), s[0], s[1], s[2], s[3]);
    tui::select_window(static_cast<std::int16_t>(status_window));
}
void show_information() {
    const engine::ColourScheme& s = scheme();
    std::int16_t prev = tui::set_window_colours(static_cast<std::int16_t>(status_window), s[4],
                                                s[5], s[6], s[7]);
    if (prev > 0) tui::select_window(prev);
}

// Window editor on a class's text pair; its border pair follows it.
void window_item(const char* title, int style, int fg, int bg) {
    engine::ColourScheme& s = scheme();
    edit_window_colours(title, style, s[fg], s[bg], s[fg + 2], s[bg + 2]);
}
void border_item(const char* title, int style, int bfg) {
    engine::ColourScheme& s = scheme();
    edit_border_colours(title, style, s[bfg - 2], s[bfg - 1], s[bfg], s[bfg + 1]);
}

bool keep_and_exit() { return false; }
bool restore_original() {
    scheme() = entry_copy;
    recolour_permanent_windows();
    return true;
}
bool restore_default() {
    set_default_colours();
    recolour_permanent_windows();
    return true;
}
bool main_window_item() {
    window_item(" Main window ", 2, 0, 1);
    show_main();
    return true;
}
bool main_border_item() {
    border_item(" Main border ", 2, 2);
    show_main();
    return true;
}
bool information_window_item() {
    window_item(" Information window ", 1, 4, 5);
    make_foreground_legible(scheme()[20], scheme()[5]);
    show_information();
    return true;
}
bool information_highlight_item() {
    engine::ColourScheme& s = scheme();
    edit_window_colours(" Information highlight ", 1, s[20], s[5], s[6], s[7]);
    make_foreground_legible(s[4], s[5]);
    show_information();
    return true;
}
bool information_border_item() {
    border_item(" Information border ", 1, 6);
    show_information();
    return true;
}
bool menu_window_item() {
    window_item(" Menu window ", 1, 8, 9);
    make_foreground_legible(scheme()[21], scheme()[9]);
    return true;
}
bool menu_highlight_item() {
    engine::ColourScheme& s = scheme();
    edit_window_colours(" Menu highlight ", 1, s[21], s[9], s[10], s[11]);
    make_foreground_legible(s[8], s[9]);
    return true;
}
bool menu_border_item() {
    border_item(" Menu border ", 1, 10);
    return true;
}
bool warning_window_item() {
    window_item(" Warning window ", 2, 12, 13);
    return true;
}
bool warning_border_item() {
    border_item(" Warning border ", 2, 14);
    return true;
}
bool help_window_item() {
    window_item(" Help window ", 1, 16, 17);
    return true;
}
bool help_border_item() {
    border_item(" Help border ", 1, 18);
    return true;
}

const tui::MenuItem exit_items[] = {
    {"Keep new colours & exit ", 0, keep_and_exit},
    {"Restore original colours", 4, restore_original},
    {"Restore default colours ", 8, restore_default},
};
const tui::MenuItem main_items[] = {
    {"Main window", 5, main_window_item},
    {"Main border", 5, main_border_item},
};
const tui::MenuItem information_items[] = {
    {"Information window   ", 12, information_window_item},
    {"Information highlight", 12, information_highlight_item},
    {"Information border   ", 12, information_border_item},
};
const tui::MenuItem menu_items[] = {
    {"Menu window   ", 5, menu_window_item},
    {"Menu highlight", 5, menu_highlight_item},
    {"Menu border   ", 5, menu_border_item},
};
const tui::MenuItem warning_items[] = {
    {"Warning window", 8, warning_window_item},
    {"Warning border", 8, warning_border_item},
};
const tui::MenuItem help_items[] = {
    {"Help window", 5, help_window_item},
    {"Help border", 5, help_border_item},
};
const tui::DropDown colour_drop_downs[] = {
    {tui::item_count(exit_items), "Exit", 0, exit_items},
    {tui::item_count(main_items), "Main", 0, main_items},
    {tui::item_count(information_items), "Information", 0, information_items},
    {tui::item_count(menu_items), "Menu", 0, menu_items},
    {tui::item_count(warning_items), "Warning", 0, warning_items},
    {tui::item_count(help_items), "Help", 0, help_items},
};
const tui::PullDownMenu colour_menu = {
    static_cast<std::uint8_t>(std::size(colour_drop_downs)), colour_drop_downs, nullptr};

}  // namespace

bool colour_command() {
    if (!colour_mode) {
        show_error("Sorry, you can't use this option in mono mode");
        return true;
    }
    entry_copy = scheme();
    // Whichever way the menu ends, the colours as they are now stay.
    run_class_menu(colour_menu);
    return true;
}

}  // namespace shell
