#pragma once
// The page preview: one logical page at a time on the full screen, laid out
// as it will be printed, with scrolling, page changes and a help box. Also
// the full-screen view window that the preview and the file browse share.
#include <cstdint>
#include <string_view>

namespace shell {

// --- the full-screen view window -------------------------------------------
// Columns 1 to 80, rows 1 to 25 with a single border: 23 rows of 78 columns.
constexpr int view_rows = 23;
constexpr int view_columns = 78;

// Opens the view window (information colours, empty title) and hides the
// cursor; its handle.
int open_view_window();
// Sets the view window's title, cut to the width of its top edge so that a
// long one still replaces the old.
void set_view_title(int window, std::string_view title);
// Writes count characters (at most view_columns) into interior row row
// (1-based) as they are, control characters included, and blanks the rest.
// A full row reaches the right border without scrolling the window.
void put_view_row(int row, const std::uint8_t* chars, int count);
// One-row block moves of the interior: rows 2..23 to 1..22 (up) or rows
// 1..22 to 2..23 (down); the exposed row is left for the caller to draw.
void move_view_up();
void move_view_down();
// A help box in help colours: opens it, writes text from its top left,
// waits for any key and closes it.
void show_help_box(int left, int top, int right, int bottom, std::string_view title,
                   std::string_view text);

// --- the preview ---------------------------------------------------------
// Shows page (0-based) and lets the operator move about until Esc (1), or
// until a page cannot be read (-1, the window closed).
int preview(int page);

// The Set preview page dialog: 1 with analysis.preview_page set to the page
// chosen, 27 after Esc.
int set_preview_page();

// Menu actions of the Preview menu; each opens and analyses the document,
// previews and closes the document again. All return true.
bool preview_first_page();
bool preview_last_page();
bool preview_set_page();

}  // namespace shell
