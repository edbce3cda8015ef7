#include "pdf/sheet.h"

namespace pdf {

namespace {

constexpr double points_per_inch = 72.0;

// Landscape: the long edge runs across.
void set_sheet(SheetGrid& grid, Paper paper) {
    if (paper == Paper::a4) {
        grid.sheet_width = 297.0 / 25.4 * points_per_inch;
        grid.sheet_height = 210.0 / 25.4 * points_per_inch;
    } else {
        grid.sheet_width = 11.0 * points_per_inch;
        grid.sheet_height = 8.5 * points_per_inch;
    }
}

}  // namespace

SheetGrid laser_grid(Paper paper, bool wide, int columns) {
    SheetGrid grid;
    set_sheet(grid, paper);
    // The landscape logical page starts 0.2 inch in from the edge, and text
    // 0.5 inch down (the printer's default top margin).
    grid.left = 0.2 * points_per_inch;
    grid.top = 0.5 * points_per_inch;
    // 16.66 characters per inch are 0.06 inch cells in the printer's units.
    grid.cell_width = 0.06 * points_per_inch;
    grid.line_height = (wide ? 6.0 : 5.0) / 48.0 * points_per_inch;
    grid.columns = columns;
    return grid;
}

SheetGrid dot_grid(Paper paper, bool wide, int columns, int lines) {
    SheetGrid grid;
    set_sheet(grid, paper);
    // The first paper advance of a side is 1/9 inch.
    grid.left = points_per_inch / 9.0;
    grid.cell_width = points_per_inch / 18.0;
    grid.line_height = (wide ? 16.0 : 14.0) / 120.0 * points_per_inch;
    grid.top = (grid.sheet_height - lines * grid.line_height) / 2.0;
    grid.columns = columns;
    return grid;
}

}  // namespace pdf
