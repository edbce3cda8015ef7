#pragma once
// Where the text of a sheet side goes (inside the pdf module only): the PDF
// pages and the PNG proofs both place it by this, so a proof shows what the
// PDF holds.
#include <cstddef>
#include <string>

#include "pdf/font.h"
#include "pdf/sheet.h"

namespace pdf {

// 00h and FFh (the no-break space) print blank on the PC, as the space does.
inline bool is_blank_cell(char32_t c) { return c == 0x20 || c == 0x00 || c == 0xA0; }

// The font size that makes every glyph's advance one cell, and the rise
// from a line's top to its baseline that stands the glyphs in the middle of
// their line; in points.
struct SideLayout {
    double font_size = 0;
    double rise = 0;
    double right_x = 0;  // where the right page's cells begin
};
SideLayout side_layout(const SheetGrid& grid, const SheetFont& font);

// A row's cells from its first to its last non-blank one, in user space
// from the sheet's top left corner: cell c of the run (first <= c < end)
// stands at x + (c - first) * cell_width.
struct TextRun {
    const std::u32string* row;
    std::size_t first, end;
    double x, baseline;
};

// Each row of the left page, then of the right page, that has a non-blank
// cell, in order.
template <class Each>
void for_each_run(const SheetGrid& grid, const SideLayout& layout, const SideCells& side, Each each) {
    for (const auto* page : {&side.left, &side.right}) {
        // Both pages stand the side's creep nearer the fold.
        const double x0 = page == &side.left ? grid.left + side.creep : layout.right_x - side.creep;
        for (std::size_t r = 0; r < page->size(); ++r) {
            const std::u32string& row = (*page)[r];
            std::size_t first = 0, end = std::min(row.size(), static_cast<std::size_t>(grid.columns));
            while (first < end && is_blank_cell(row[first])) ++first;
            while (end > first && is_blank_cell(row[end - 1])) --end;
            if (first == end) continue;
            each(TextRun{&row, first, end, x0 + static_cast<double>(first) * grid.cell_width,
                         grid.top + static_cast<double>(r) * grid.line_height + layout.rise});
        }
    }
}

}  // namespace pdf
