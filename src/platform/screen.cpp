/*
 * Holds the text screen as one array of cells, plus a clip rectangle, cursor, attribute and cursor
 * shape that the functions here share. Character output turns the clip-relative cursor into a
 * screen position, stores a cell there and scrolls the clip rectangle when it runs past the bottom
 * row. The scrolls and rectangle transfers take absolute screen coordinates and leave the cursor
 * alone.
 */
#include "platform/screen.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/console.h"

namespace platform {
namespace {

std::array<Cell, screen_cols * screen_rows> cells;
Rect clip_rect;
int cur_col = 1;  // relative to the clip rectangle
int cur_row = 1;
std::uint8_t attr = 0x07;
CursorShape shape;

bool on_screen(int col, int row) {
    return col >= 1 && col <= screen_cols && row >= 1 && row <= screen_rows;
}

// Row by row with no bounds check: (1, 1) is index 0 and (80, 25) is 24 * 80 + 79 = 1999. Callers
// test on_screen, clamp first, or rely on set_clip accepting only rectangles inside the screen.
Cell& at(int col, int row) { return cells[(row - 1) * screen_cols + (col - 1)]; }

// A rectangle wholly off the screen comes out inverted (left 90 stays 90 while right becomes 80),
// which the scrolls test for.
Rect clamp(Rect r) {
    r.left = std::max(r.left, 1);
    r.top = std::max(r.top, 1);
    r.right = std::min(r.right, screen_cols);
    r.bottom = std::min(r.bottom, screen_rows);
    return r;
}

}  // namespace

Cell* screen_cells() { return cells.data(); }

Cell cell_at(int col, int row) { return on_screen(col, row) ? at(col, row) : Cell{}; }

void set_cell(int col, int row, Cell c) {
    if (on_screen(col, row)) at(col, row) = c;
}

void set_attr_at(int col, int row, std::uint8_t a) {
    if (on_screen(col, row)) at(col, row).attr = a;
}

void set_clip(int left, int top, int right, int bottom) {
    // Like conio, an impossible rectangle is ignored.
    if (left < 1 || top < 1 || right > screen_cols || bottom > screen_rows || left > right ||
        top > bottom)
        return;
    clip_rect = {left, top, right, bottom};
    // The old position could lie outside a smaller rectangle, so the cursor goes home.
    cur_col = 1;
    cur_row = 1;
}

Rect clip() { return clip_rect; }

void goto_xy(int col, int row) {
    if (col < 1 || row < 1 || col > clip_rect.width() || row > clip_rect.height()) return;
    cur_col = col;
    cur_row = row;
}

int where_x() { return cur_col; }
int where_y() { return cur_row; }
void set_attr(std::uint8_t a) { attr = a; }
std::uint8_t current_attr() { return attr; }

// On the bottom row the cursor stays and the text moves up instead. The column is kept, so a line
// feed alone does not return to column 1.
static void next_line() {
    if (cur_row < clip_rect.height()) {
        ++cur_row;
    } else {
        scroll_up(clip_rect, 1, attr);
    }
}

void put_char(std::uint8_t ch) {
    switch (ch) {
    case '\r': cur_col = 1; return;
    case '\n': next_line(); return;
    case '\b':
        if (cur_col > 1) --cur_col;
        return;
    case 7: beep(); return;
    default: break;
    }
    // Both positions are 1-based, hence the - 1: clip left 10 and column 3 give screen column 12.
    at(clip_rect.left + cur_col - 1, clip_rect.top + cur_row - 1) = Cell{ch, attr};
    // The wrap comes right after the last column is filled, so writing the bottom right cell
    // scrolls at once.
    if (++cur_col > clip_rect.width()) {
        cur_col = 1;
        next_line();
    }
}

void put_string(std::string_view s) {
    for (char c : s) put_char(static_cast<std::uint8_t>(c));
}

void clear_clip() {
    // Zero lines blanks the whole rectangle.
    scroll_up(clip_rect, 0, attr);
    cur_col = 1;
    cur_row = 1;
}

void clear_to_eol() {
    int row = clip_rect.top + cur_row - 1;
    for (int c = clip_rect.left + cur_col - 1; c <= clip_rect.right; ++c) at(c, row) = Cell{' ', attr};
}

void scroll_up(Rect r, int lines, std::uint8_t fill) {
    r = clamp(r);
    if (r.left > r.right || r.top > r.bottom) return;
    if (lines <= 0 || lines >= r.height()) lines = r.height();
    // Top down, so each source row is read before it is overwritten. Rows 1 to 5 scrolled by 2:
    // row 1 takes row 3, and rows 4 and 5 become blank.
    for (int row = r.top; row <= r.bottom; ++row)
        for (int col = r.left; col <= r.right; ++col)
            at(col, row) = row + lines <= r.bottom ? at(col, row + lines) : Cell{' ', fill};
}

void scroll_down(Rect r, int lines, std::uint8_t fill) {
    r = clamp(r);
    if (r.left > r.right || r.top > r.bottom) return;
    if (lines <= 0 || lines >= r.height()) lines = r.height();
    // Bottom up, for the same reason in the other direction.
    for (int row = r.bottom; row >= r.top; --row)
        for (int col = r.left; col <= r.right; ++col)
            at(col, row) = row - lines >= r.top ? at(col, row - lines) : Cell{' ', fill};
}

void write_char_attr_at_cursor(std::uint8_t ch, std::uint8_t a) {
    at(cursor_screen_col(), cursor_screen_row()) = Cell{ch, a};
}

CursorShape cursor_shape() { return shape; }
void set_cursor_shape(CursorShape s) {
    // The start mask 0x3F lets cursor_hidden_bit through.
    shape = {static_cast<std::uint8_t>(s.start & 0x3F), static_cast<std::uint8_t>(s.end & 0x1F)};
}

int cursor_screen_col() { return clip_rect.left + cur_col - 1; }
int cursor_screen_row() { return clip_rect.top + cur_row - 1; }

int video_mode() {
    switch (display_mode()) {
    case DisplayMode::colour80: return video_c80;
    case DisplayMode::mono80: return video_bw80;
    case DisplayMode::cols40: return video_c40;
    }
    return video_c80;
}

void copy_from_screen(Rect r, Cell* buf) {
    // Cells off the screen read as default blanks and still fill their place, so the buffer keeps
    // its width * height layout.
    for (int row = r.top; row <= r.bottom; ++row)
        for (int col = r.left; col <= r.right; ++col) *buf++ = cell_at(col, row);
}

void copy_to_screen(Rect r, const Cell* buf) {
    for (int row = r.top; row <= r.bottom; ++row)
        for (int col = r.left; col <= r.right; ++col) set_cell(col, row, *buf++);
}

void move_rect(Rect src, int left, int top) {
    // Going through a copy lets source and destination overlap.
    std::vector<Cell> tmp(static_cast<std::size_t>(src.width() * src.height()));
    copy_from_screen(src, tmp.data());
    copy_to_screen({left, top, left + src.width() - 1, top + src.height() - 1}, tmp.data());
}

void reset_screen() {
    cells.fill(Cell{' ', 0x07});
    clip_rect = Rect{};
    cur_col = cur_row = 1;
    attr = 0x07;
    shape = CursorShape{};
}

}  // namespace platform
