#pragma once
// Stacked text windows on the 80 x 25 screen. Each window that is not on top
// keeps the picture of its own cells; the window on top lives on the screen
// and takes all output, clipped to its interior. Handle 0 is the screen as it
// was before the program; handles 1..max are the program's windows.
// Results are -1 for failure.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/screen.h"

namespace tui {

// Start scan line and end scan line; bit 5 of the start line hides it.
using CursorShape = platform::CursorShape;

// How a window's edge is drawn; the numbers are the ones the program's
// colour tables and windows have always used.
enum class BorderKind : std::uint8_t { none = 0, single = 1, double_line = 2, solid = 3 };

// The cursor shapes the program asks for.
enum class CursorKind : std::uint8_t { hidden = 0, normal = 2, large = 3 };

// One slot of the window table. Coordinates are 1-based screen columns/rows.
struct TextWindow {
    std::uint8_t inner_left = 0, inner_top = 0, inner_right = 0, inner_bottom = 0;
    std::uint8_t outer_left = 0, outer_top = 0, outer_right = 0, outer_bottom = 0;
    std::int16_t next_up = -1;  // handle of the next window higher up, -1 on top
    bool is_open = false;
    std::uint8_t text_attr = 0;
    BorderKind border_style = BorderKind::none;
    std::uint8_t border_attr = 0;
    std::uint8_t cursor_col = 1, cursor_row = 1;  // inside the interior
    CursorShape cursor_shape{};
    // Outer width x height cells, row by row; valid while not on top.
    std::vector<platform::Cell> image;
};

// Sets up the table for max_windows windows; 0, or -1 if already set up or
// out of memory.
std::int16_t init_windows(std::int16_t max_windows);
// Frees every window and the table so that init_windows may run again
// (nothing is repainted). Used at the very end and between tests.
void release_windows();

// Opens a window over the outer rectangle and puts it on top; its handle, or
// -1 (bad rectangle or style, no free slot, no interior, no memory).
std::int16_t open_window(int left, int top, int right, int bottom, int fg, int bg,
                         BorderKind border, int border_fg, int border_bg, std::string_view title);
// The same with the border by its number, as the settings give it: 0 none,
// 1 single, 2 double, 3 solid; any other number fails.
std::int16_t open_window(int left, int top, int right, int bottom, int fg, int bg,
                         int border_style, int border_fg, int border_bg,
                         std::string_view title);
// Brings a window to the top; the handle that was on top before (h itself if
// it already was), -1 for a bad or closed handle.
std::int16_t select_window(std::int16_t h);
// Closes a window and rebuilds the screen from the rest; 0 or -1.
std::int16_t close_window(std::int16_t h);
// Redraws the top edge with a centred title; the previous top handle or -1.
std::int16_t set_window_title(std::int16_t h, std::string_view title);
// Recolours a window in place; the previous top handle or -1.
std::int16_t set_window_colours(std::int16_t h, int fg, int bg, int border_fg, int border_bg);
// Scrolls the top window's interior: n < 0 up by -n lines, n > 0 down by n,
// n = 0 blanks it. 0, or -1 if not set up.
std::int16_t scroll_window(int n);

// Console attribute: the top window's text colours reversed with a bright
// foreground, and back to normal.
void highlight_text();
void normal_text();

void set_cursor_kind(CursorKind kind);
// By number: 0 hidden, 1 or 2 normal, 3 large; other values do nothing.
void set_cursor_kind(int kind);
void read_cursor_shape(CursorShape& shape);
void write_cursor_shape(const CursorShape& shape);
int video_mode();

// Output inside the top window; columns and rows relative to its interior.
void put_char_at(int col, int row, std::uint8_t ch);
void put_char_repeat(std::uint8_t ch, int count);
void put_char_repeat_at(int col, int row, std::uint8_t ch, int count);
void put_spaces(int count);
void put_spaces_at(int col, int row, int count);
void put_string_at(int col, int row, std::string_view s);
void put_string_repeat(std::string_view s, int count);
void put_string_repeat_at(int col, int row, std::string_view s, int count);

// Inspection for callers and tests.
std::int16_t top_window();
// The slot of a handle, or nullptr when the handle is out of range or the
// toolkit is not set up.
const TextWindow* window_entry(std::int16_t h);

}  // namespace tui
