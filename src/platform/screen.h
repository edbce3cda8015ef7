#pragma once
// The PC text screen: 80 x 25 cells of a code page 437 byte and an attribute
// byte, and the console operations a PC program performs on it (the conio
// style clip rectangle with its cursor, and the video BIOS services).
// Coordinates are 1-based. Nothing here knows about the terminal; a backend
// (platform/console.h) shows the buffer.
#include <cstdint>
#include <string_view>

namespace platform {

constexpr int screen_cols = 80;
constexpr int screen_rows = 25;

struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 0x07;
    bool operator==(const Cell&) const = default;
};

// The attribute byte of a background and foreground colour (PC colour
// numbers): background x 16 + foreground; bit 3 of the background is blink.
[[nodiscard]] constexpr std::uint8_t attribute(int background, int foreground) {
    return static_cast<std::uint8_t>((background & 15) * 16 + (foreground & 15));
}

// The ANSI colour number (0-7) of each PC colour 0-7: the PC orders the bits
// blue, green, red; ANSI red, green, blue. Bright PC colours (8-15) are their
// dark twin's number made bright.
constexpr std::uint8_t ansi_of_pc_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// A rectangle of screen cells, 1-based and inclusive.
struct Rect {
    int left = 1, top = 1, right = screen_cols, bottom = screen_rows;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

// Start scan line and end scan line; bit 5 of the start line hides it.
constexpr std::uint8_t cursor_hidden_bit = 0x20;
struct CursorShape {
    std::uint8_t start = 6;
    std::uint8_t end = 7;
    bool operator==(const CursorShape&) const = default;
};

// BIOS video mode numbers the backends report.
enum VideoMode : int {
    video_bw40 = 0,
    video_c40 = 1,
    video_bw80 = 2,
    video_c80 = 3,
    video_mono = 7,
};

// The whole screen, row by row; index (row - 1) * 80 + (col - 1).
[[nodiscard]] Cell* screen_cells();
[[nodiscard]] Cell cell_at(int col, int row);
void set_cell(int col, int row, Cell c);
// Direct write of one attribute byte in screen memory (recolouring in place).
void set_attr_at(int col, int row, std::uint8_t attr);

// --- conio-style console state -------------------------------------------
// The clip rectangle: output and cursor positioning stay inside it.
void set_clip(int left, int top, int right, int bottom);
[[nodiscard]] Rect clip();
// Cursor relative to the clip rectangle; a position outside it is ignored.
void goto_xy(int col, int row);
[[nodiscard]] int where_x();
[[nodiscard]] int where_y();
void set_attr(std::uint8_t attr);
[[nodiscard]] std::uint8_t current_attr();

// Writes at the cursor with the current attribute and advances it. At the
// right edge output goes on at the left of the next row; below the bottom row
// the clip rectangle scrolls up one line. CR goes to column 1, LF one row
// down in the same column, BS one column left, BEL sounds the bell.
void put_char(std::uint8_t ch);
void put_string(std::string_view s);
// Clears the clip rectangle with the current attribute and homes the cursor.
void clear_clip();
// Clears from the cursor to the end of its row inside the clip rectangle.
void clear_to_eol();

// --- video BIOS services ---------------------------------------------------
// Scroll a screen rectangle up (06h) or down (07h) by n lines, filling with
// attr; n = 0 or n >= the height blanks the whole rectangle.
void scroll_up(Rect r, int lines, std::uint8_t attr);
void scroll_down(Rect r, int lines, std::uint8_t attr);
// Function 09h: write character and attribute at the cursor without moving it.
void write_char_attr_at_cursor(std::uint8_t ch, std::uint8_t attr);
[[nodiscard]] CursorShape cursor_shape();
void set_cursor_shape(CursorShape shape);
// Absolute screen position of the cursor.
[[nodiscard]] int cursor_screen_col();
[[nodiscard]] int cursor_screen_row();
[[nodiscard]] int video_mode();

// --- rectangle transfers (gettext / puttext / movetext) --------------------
// Copies a screen rectangle to buf, cells row by row (width * height cells).
void copy_from_screen(Rect r, Cell* buf);
void copy_to_screen(Rect r, const Cell* buf);
// Moves the rectangle src so that its top left lands at (left, top).
void move_rect(Rect src, int left, int top);

// Back to the state of a freshly started screen: all blank in light grey on
// black, clip the whole screen, cursor home, normal cursor.
void reset_screen();

}  // namespace platform
