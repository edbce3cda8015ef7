/*
 * Keeps the colours the shell's windows are drawn in and lets the operator edit them from a
 * pull-down menu. Colours reach the screen through active_scheme: open_class_window and
 * run_class_menu take a class's pairs from it, and recolour_permanent_windows repaints the two
 * windows that stay open. The menu's handlers write to the scheme in the job's settings through
 * scheme(), after a sample window has tried out a working copy of the pair. colour_command has to
 * fill entry_copy before the menu runs, because restore_original writes it back whole.
 */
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

// Each class holds its text pair, then its border pair, foreground first: {{7, 0}, {15, 0}} is
// text 7 on 0 inside a border of 15 on 0. Background 15 lies outside the 0 to 7 that
// next_legible_background produces, so these values are not meant for the pair editors.
constexpr engine::ColourScheme mono_values = {
    {{15, 0}, {15, 0}}, {{7, 0}, {15, 0}}, {{7, 0}, {0, 15}},
    {{0, 15}, {0, 15}}, {{0, 15}, {0, 15}}, 15, 15,
};

}  // namespace

engine::ColourScheme mono_scheme = mono_values;

namespace {

// A reference into the settings, so a write through it takes effect without a separate store step.
// It is the editable scheme whatever active_scheme points to.
engine::ColourScheme& scheme() { return job().settings.colour_scheme; }

// The copy taken when the colour menu opens.
engine::ColourScheme entry_copy{};

}  // namespace

const engine::WindowColours& class_colours(const engine::ColourScheme& scheme,
                                           WindowClass colours) {
    // There is no default case: help leaves the switch and shares the final return with any value
    // outside the enumeration, so a valid reference always comes back.
    switch (colours) {
    case main_colours: return scheme.main;
    case information_colours: return scheme.information;
    case menu_colours: return scheme.menu;
    case warning_colours: return scheme.warning;
    case help_colours: break;
    }
    return scheme.help;
}

int open_class_window(int left, int top, int right, int bottom, WindowClass colours, tui::BorderKind style,
                      std::string_view title) {
    // The colours are looked up at the moment of opening; a window already on the screen needs
    // recolour to follow a later change. The caller closes the returned handle.
    const engine::WindowColours& w = class_colours(*active_scheme, colours);
    return open_window_or_exit(left, top, right, bottom, w.text.foreground, w.text.background,
                               style, w.border.foreground, w.border.background, title);
}

std::int16_t run_class_menu(const tui::PullDownMenu& menu) {
    // Bound once, before the menu runs. Changing the scheme in place, as the colour handlers do,
    // is seen through this reference; pointing active_scheme at another object meanwhile would not
    // be.
    const engine::ColourScheme& s = *active_scheme;
    return tui::run_menu(menu, s.menu.text.foreground, s.menu.text.background,
                         s.menu.border.foreground, s.menu.border.background, s.menu_highlight, 3,
                         2, 79);
}

// Replaces all classes and both highlights at once but redraws nothing; restore_default repaints
// the permanent windows afterwards.
void set_default_colours() { scheme() = engine::default_colour_scheme; }

// The step comes before the test, so a legible colour still moves on to the next one. Adding 16
// keeps the sum from going negative: from 0 with step -1, (0 + 16 - 1) % 16 gives 15. The
// background needs at least one legible foreground, as only that ends the loop.
void next_legible_foreground(std::uint8_t& foreground, int background, int step) {
    do {
        foreground = static_cast<std::uint8_t>((foreground + 16 + step) % 16);
    } while (!engine::is_legible(foreground, background));
}

// Same walk over 0 to 7 with the foreground held: from 7 with step +1, (7 + 8 + 1) % 8 gives 0.
// Backgrounds 8 to 15 are never produced.
void next_legible_background(int foreground, std::uint8_t& background, int step) {
    do {
        background = static_cast<std::uint8_t>((background + 8 + step) % 8);
    } while (!engine::is_legible(foreground, background));
}

// Tests before it steps, unlike next_legible_foreground, so a pair that is already legible stays
// untouched. An illegible 15 wraps to 0 and the search goes on from there.
void make_foreground_legible(std::uint8_t& foreground, int background) {
    while (!engine::is_legible(foreground, background))
        foreground = static_cast<std::uint8_t>((foreground + 1) % 16);
}

namespace {

// Recolouring selects the window; the previous top window's handle.
std::int16_t recolour(int window, const engine::WindowColours& w) {
    return tui::set_window_colours(static_cast<std::int16_t>(window), w.text.foreground,
                                   w.text.background, w.border.foreground, w.border.background);
}

}  // namespace

// Only the main and information classes have a window that stays open. The other classes show new
// colours when open_class_window or run_class_menu next reads them.
void recolour_permanent_windows() {
    const engine::ColourScheme& s = *active_scheme;
    recolour(main_window, s.main);
    // The status window, recoloured last, stays on top.
    recolour(status_window, s.information);
}

namespace {

// Begins in mid-sentence: open_sample prints the caller's two lines first, and they end in
// "left/right".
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
    // fg and bg are the caller's working copies, changed in place on each step; after Esc they
    // hold the abandoned pair, so the caller must look at the result before storing them.
    for (;;) {
        std::uint16_t key = tui::read_key();
        switch (key) {
            case platform::keys::enter: return true;
            case platform::keys::esc: return false;
            // Left counts upwards and right downwards. Both steps skip illegible pairs, so the
            // preview shows only legible ones once a key has changed something.
            case platform::keys::left: next_legible_foreground(fg, bg, +1); break;
            case platform::keys::right: next_legible_foreground(fg, bg, -1); break;
            case platform::keys::up: next_legible_background(fg, bg, +1); break;
            case platform::keys::down: next_legible_background(fg, bg, -1); break;
            default: break;
        }
        // Also reached after a key that changed nothing, which just draws the same pair again.
        preview(window, fg, bg);
    }
}

// Sample-window recolouring: the text pair, or the border pair, of the
// window on top; the other pair is read back from the window itself.
void preview_text(std::int16_t h, int fg, int bg) {
    // An attribute byte holds the foreground in its low four bits and the background above them:
    // 0x1F splits into 15 on 1. Taking the border from the window spares the key loop from
    // carrying the pair that is not being edited.
    const tui::TextWindow* w = tui::window_entry(h);
    tui::set_window_colours(h, fg, bg, w->border_attr & 15, w->border_attr >> 4);
}
void preview_border(std::int16_t h, int fg, int bg) {
    // The mirror of preview_text: the text pair is read back and the working pair goes to the
    // border.
    const tui::TextWindow* w = tui::window_entry(h);
    tui::set_window_colours(h, w->text_attr & 15, w->text_attr >> 4, fg, bg);
}

std::int16_t open_sample(const char* title, tui::BorderKind style, int fg, int bg, int bfg, int bbg,
                         const char* first_text) {
    // The sample opens in the colours given, not in those of a class, so the pair being edited is
    // visible before the first key. Closing it is left to the caller.
    int h = open_window_or_exit(18, 7, 61, 19, fg, bg, style, bfg, bbg, title);
    platform::goto_xy(1, 1);
    platform::put_string(first_text);
    platform::put_string(common_text);
    return static_cast<std::int16_t>(h);
}

}  // namespace

void edit_window_colours(const char* title, tui::BorderKind border_style, std::uint8_t& foreground,
                         std::uint8_t& background, int border_fg, int border_bg) {
    // The scheme is written only after Enter, so Esc needs no undo. The foreground may be a
    // highlight instead of a class's text colour; the background is then the one it shares with
    // that text.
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

void edit_border_colours(const char* title, tui::BorderKind border_style, int window_fg, int window_bg,
                         std::uint8_t& border_fg, std::uint8_t& border_bg) {
    // Works as edit_window_colours does, with the roles exchanged: the text pair is fixed and the
    // border pair is edited.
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
    recolour(main_window, scheme().main);
    tui::select_window(static_cast<std::int16_t>(status_window));
}
void show_information() {
    // Recolouring puts the status window on top, so the window that was there before is selected
    // again. A handle of 0 or less means there is nothing to put back.
    const std::int16_t prev = recolour(status_window, scheme().information);
    if (prev > 0) tui::select_window(prev);
}

// Window editor on a class's text pair; its border pair follows it.
void window_item(const char* title, tui::BorderKind style, engine::WindowColours& w) {
    edit_window_colours(title, style, w.text.foreground, w.text.background, w.border.foreground,
                        w.border.background);
}
void border_item(const char* title, tui::BorderKind style, engine::WindowColours& w) {
    edit_border_colours(title, style, w.text.foreground, w.text.background, w.border.foreground,
                        w.border.background);
}

// The only handler of this menu that returns false. The edits are already in the settings, so
// keeping them takes no work.
bool keep_and_exit() { return false; }
// Goes back to the scheme as it was when the menu opened, undoing all edits since, and returns
// true like the editing handlers.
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
    window_item(" Main window ", tui::BorderKind::double_line, scheme().main);
    show_main();
    return true;
}
bool main_border_item() {
    border_item(" Main border ", tui::BorderKind::double_line, scheme().main);
    show_main();
    return true;
}
bool information_window_item() {
    engine::ColourScheme& s = scheme();
    window_item(" Information window ", tui::BorderKind::single, s.information);
    // The highlight shares the text's background. The editor checked the new background against
    // the text colour only, so the highlight may have become illegible and is moved on if so.
    make_foreground_legible(s.information_highlight, s.information.text.background);
    show_information();
    return true;
}
bool information_highlight_item() {
    engine::ColourScheme& s = scheme();
    edit_window_colours(" Information highlight ", tui::BorderKind::single, s.information_highlight,
                        s.information.text.background, s.information.border.foreground,
                        s.information.border.background);
    // The reverse case: editing the highlight can change the shared background, so here the text
    // colour has to follow.
    make_foreground_legible(s.information.text.foreground, s.information.text.background);
    show_information();
    return true;
}
bool information_border_item() {
    border_item(" Information border ", tui::BorderKind::single, scheme().information);
    show_information();
    return true;
}
bool menu_window_item() {
    engine::ColourScheme& s = scheme();
    window_item(" Menu window ", tui::BorderKind::single, s.menu);
    // Same shared background as in the information class. No repaint follows, because
    // run_class_menu handed the menu its colours by reference.
    make_foreground_legible(s.menu_highlight, s.menu.text.background);
    return true;
}
bool menu_highlight_item() {
    engine::ColourScheme& s = scheme();
    edit_window_colours(" Menu highlight ", tui::BorderKind::single, s.menu_highlight, s.menu.text.background,
                        s.menu.border.foreground, s.menu.border.background);
    make_foreground_legible(s.menu.text.foreground, s.menu.text.background);
    return true;
}
bool menu_border_item() {
    border_item(" Menu border ", tui::BorderKind::single, scheme().menu);
    return true;
}
// Warning and help windows are not kept open, so their handlers only store the pair; the next such
// window picks it up.
bool warning_window_item() {
    window_item(" Warning window ", tui::BorderKind::double_line, scheme().warning);
    return true;
}
bool warning_border_item() {
    border_item(" Warning border ", tui::BorderKind::double_line, scheme().warning);
    return true;
}
bool help_window_item() {
    window_item(" Help window ", tui::BorderKind::single, scheme().help);
    return true;
}
bool help_border_item() {
    border_item(" Help border ", tui::BorderKind::single, scheme().help);
    return true;
}

// Titles within a list are padded with blanks to equal length, here 24 characters; a new entry
// should keep to that.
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
// The counts come from the arrays themselves, so adding an item to a list needs no change here.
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

// The mono check comes first, since the handlers edit the colour-mode scheme only.
bool colour_command() {
    if (!colour_mode) {
        show_error("Sorry, you can't use this option in mono mode");
        return true;
    }
    // Taken afresh on every opening, so "Restore original" means the colours at this point, not
    // those of the configuration file.
    entry_copy = scheme();
    // Whichever way the menu ends, the colours as they are now stay.
    run_class_menu(colour_menu);
    return true;
}

}  // namespace shell
