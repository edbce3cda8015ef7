/*
 * Works out the fold's geometry from the sheet grid alone, without drawing: how far the two pages
 * stand from the middle and where the marks end.
 */
#include "pdf/fold.h"

#include <algorithm>

namespace pdf {

double fold_x(const SheetGrid& grid) { return grid.sheet_width / 2.0; }

double fold_room(const SheetGrid& grid) {
    const double left_end = grid.left + grid.columns * grid.cell_width;
    const double right_start = left_end + grid.gutter * grid.cell_width;
    const double fold = fold_x(grid);
    // The nearer page sets the limit; one already over the fold gives a negative distance, held at
    // 0.
    return std::max(0.0, std::min(fold - left_end, right_start - fold));
}

std::array<FoldMark, 2> fold_marks(const SheetGrid& grid, int rows) {
    const double x = fold_x(grid);
    const double text_top = std::max(0.0, grid.top);
    const double text_bottom = std::min(grid.sheet_height, grid.top + rows * grid.line_height);
    const double top = std::min(fold_mark_length, text_top);
    const double bottom = std::min(fold_mark_length, grid.sheet_height - text_bottom);
    return {{{x, 0.0, top}, {x, grid.sheet_height - bottom, grid.sheet_height}}};
}

}  // namespace pdf
