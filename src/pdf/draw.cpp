/*
 * Turns cell measures into a font size, a centred baseline and the right page's start beyond the
 * gutter.
 */
#include "pdf/draw.h"

namespace pdf {

SideLayout side_layout(const SheetGrid& grid, const SheetFont& font) {
    SideLayout l;
    l.font_size = grid.cell_width / font.advance;
    l.rise = (grid.line_height + (font.ascent - font.descent) * l.font_size) / 2.0;
    l.right_x = grid.left + (grid.columns + grid.gutter) * grid.cell_width;
    return l;
}

}  // namespace pdf
