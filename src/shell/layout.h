#pragma once
// The page layout menu (Control, Quick, Format, Custom) and the interactive
// layout editor that draws both facing pages and moves single units between
// margins, columns and lines so that the geometry keeps filling the page.
#include <cstdint>
#include <string>

#include "tui/menu.h"

namespace shell {

// Which page the editor's margin keys move: 1 left, 2 right, 3 both. Lives
// for the whole run; not saved.
constexpr std::int16_t target_left_page = 1;
constexpr std::int16_t target_right_page = 2;
constexpr std::int16_t target_both_pages = 3;
extern std::int16_t margin_keys_target;

// The editor's window while it is open, 0 otherwise.
extern int layout_editor_window;

// The menu bar the layout menu runs.
extern const tui::PullDownMenu layout_menu_bar;

// Action of "Layout ..." in the main menu: runs the layout menu until
// "Exit to main menu" or Esc. Returns true.
bool layout_menu();

// Action of "Customise ...": the interactive editor until Esc; the analysis
// is discarded when it ends. Returns true.
bool edit_layout();

// The Custom menu's margin-key items; each returns true.
bool margin_keys_left_page();
bool margin_keys_right_page();
bool margin_keys_both_pages();

// Applies one editor key (cursor moves, Ctrl+cursor sizes, F2-F4 targets)
// to the geometry. False for a key that is none of them (the editor shows
// its help for those; Esc is the caller's).
bool apply_layout_key(std::uint16_t key);

// The editor's title for the current target.
std::string layout_editor_title();

// The layout help window; waits for one key.
void show_layout_help();

}  // namespace shell
