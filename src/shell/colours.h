#pragma once
// The colours of the five window classes (main, information, menu, warning,
// help): the editable colour-mode scheme kept in the settings, the fixed mono
// scheme, the rule that keeps every pair legible and the colour menu.
#include <cstdint>
#include <string_view>

#include "engine/settings.h"
#include "tui/menu.h"
#include "tui/window.h"

namespace shell {

// The window classes of the scheme.
enum WindowClass : int {
    main_colours,
    information_colours,
    menu_colours,
    warning_colours,
    help_colours,
};

// The text and border colours of one class.
const engine::WindowColours& class_colours(const engine::ColourScheme& scheme, WindowClass colours);

extern engine::ColourScheme mono_scheme;

// Opens a window in one class's colours of the active scheme; no room ends
// the program as open_window_or_exit does.
int open_class_window(int left, int top, int right, int bottom, WindowClass colours, tui::BorderKind style,
                      std::string_view title);
// Runs a menu bar at the top of the main window in the active scheme's menu
// colours, passed by reference so that a recolouring shows at once; returns
// run_menu's result.
std::int16_t run_class_menu(const tui::PullDownMenu& menu);

// Colour-mode defaults into job().settings.colour_scheme.
void set_default_colours();

// Step the foreground (mod 16) or the background (mod 8) by step (+1 or -1)
// until the pair is legible.
void next_legible_foreground(std::uint8_t& foreground, int background, int step);
void next_legible_background(int foreground, std::uint8_t& background, int step);
// Adds 1 (mod 16) to the foreground while the pair is illegible.
void make_foreground_legible(std::uint8_t& foreground, int background);

// The sample-window editors: Enter stores the working pair, Esc keeps the
// scheme as it was.
void edit_window_colours(const char* title, tui::BorderKind border_style, std::uint8_t& foreground,
                         std::uint8_t& background, int border_fg, int border_bg);
void edit_border_colours(const char* title, tui::BorderKind border_style, int window_fg, int window_bg,
                         std::uint8_t& border_fg, std::uint8_t& border_bg);

// "Set colours ..." menu action; refuses in mono mode. Returns true.
bool colour_command();

// Recolours the main and status windows from the active scheme.
void recolour_permanent_windows();

}  // namespace shell
