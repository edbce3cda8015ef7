#pragma once
// Page geometry: the usable area of one logical page for each printer, paper
// and line spacing, and the operations that keep the geometry filling it.
// Every operation leaves, with L = current_limits(geometry):
//   left_page_left_margin + columns + left_page_right_margin   = L.page_width
//   right_page_left_margin + columns + right_page_right_margin = L.page_width
//   top_margin + block_lines + bottom_margin                   = L.page_length
//   block_lines = lines (+ 2 with a header or footer), columns >= 20, lines >= 1
#include <cstddef>
#include <cstdint>

#include "engine/settings.h"

namespace engine {

struct PageLimits {
    std::int16_t page_width;
    std::int16_t standard_margin;  // outer margin of the presets, refilled first by fitting
    std::int16_t page_length;
};

struct Job;

// The row of the geometry's printer, paper and spacing.
const PageLimits& current_limits(const PageGeometry& geometry);

// The narrowest print width.
inline constexpr int min_columns = 20;

// Lines, top margin and header mode (0 none, 1 header, 2 footer). An invalid
// argument loads the default settings and gives false.
bool set_lines(Job& job, std::int16_t lines, std::int16_t top, std::int16_t mode);
bool set_lines(Job& job, std::int16_t lines, std::int16_t top, HeaderMode mode);
// Columns (raised to 20) and the two outer margins (raised to 0); always true.
bool set_columns(Job& job, std::int16_t columns, std::int16_t left_outer, std::int16_t right_outer);
// False for a value out of range, nothing changed then.
bool set_printer(Job& job, std::uint8_t printer_class, std::uint8_t deskjet);
bool set_printer(Job& job, PrinterClass printer_class, bool deskjet);
bool set_paper(Job& job, std::uint8_t paper);
bool set_spacing(Job& job, std::uint8_t spacing);
// 55 lines, top 0, header; 80 columns, outer margins 5.
bool apply_default_layout(Job& job);

// The fitting steps (exposed for the layout editor).
void fit_columns(PageGeometry& geometry);
void fit_lines_keep_count(PageGeometry& geometry);
void fit_lines_keep_margins(PageGeometry& geometry);
void refit(PageGeometry& geometry);

// Layout menu actions; each returns true (the menu stays open) except
// control_exit, which closes the layout menu.
bool quick_80x55_wide_header(Job& job);
bool quick_80x57_wide(Job& job);
bool quick_80x66_close_header(Job& job);
bool quick_80x66_close(Job& job);
bool quick_80xmax_close_header(Job& job);
bool quick_80xmax_close(Job& job);
bool quick_maxxmax_close_header(Job& job);
bool quick_maxxmax_close(Job& job);

bool format_close_spacing(Job& job);
bool format_wide_spacing(Job& job);
bool format_header(Job& job);
bool format_footer(Job& job);
bool format_no_header(Job& job);

bool control_exit(Job& job);
bool control_mirror_left_on_right(Job& job);
bool control_mirror_right_on_left(Job& job);
bool control_copy_left_to_right(Job& job);
bool control_copy_right_to_left(Job& job);

// --- dot-matrix character table bit order ---------------------------------
constexpr std::size_t dot_char_table_size = 3584;

// One byte between the two orders: 9-pin bits 7..4 hold 24-pin bits 7,5,3,1
// and bits 3..0 hold 24-pin bits 6,4,2,0.
std::uint8_t to_nine_pin_order(std::uint8_t byte24);
std::uint8_t to_24_pin_order(std::uint8_t byte9);

}  // namespace engine
