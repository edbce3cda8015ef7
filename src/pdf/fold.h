#pragma once
// The fold in the middle of a landscape sheet: how far the pages may move
// towards it (creep, for the inner sheets of a thick fold), and the short
// marks that show where it runs.
#include <array>

#include "pdf/sheet.h"

namespace pdf {

constexpr double points_per_mm = 72.0 / 25.4;

// The fold: the middle of the sheet's width.
double fold_x(const SheetGrid& grid);

// How far (points) both pages may move towards the fold before a cell of
// their lines would cross it; 0 when they reach it already.
double fold_room(const SheetGrid& grid);

// A mark on the fold: a line from y0 down to y1 at x, in points from the
// sheet's top left corner.
struct FoldMark {
    double x = 0;
    double y0 = 0;
    double y1 = 0;
};

// The marks on the top and the bottom edge of a side of rows text rows,
// each as long as fold_mark_length or the margin between the edge and the
// text, whichever is shorter; a mark with no room has y0 == y1.
constexpr double fold_mark_length = 5.0 * points_per_mm;
std::array<FoldMark, 2> fold_marks(const SheetGrid& grid, int rows);

}  // namespace pdf
