#pragma once
// Drawing one sheet side (inside the pdf module only): the PDF pages and the
// PNG proofs are both drawn by this, so a proof shows what the PDF holds.
#include <cairo.h>

#include "pdf/font.h"
#include "pdf/sheet.h"

namespace pdf {

// Draws the cells in black as text, the whole side as one run of glyphs:
// each row of each page from its first to its last non-blank cell, every
// glyph on its cell, carrying the Unicode text so that it can be searched and
// copied. The user space of cr is points from the sheet's top left corner.
void draw_side(cairo_t* cr, const SheetGrid& grid, const SideCells& side, const SheetFont& font);

// 00h and FFh print blank on the PC, as the space does.
inline bool is_blank_cell(unsigned char c) { return c == 0x20 || c == 0x00 || c == 0xff; }

// The write callback of cairo's stream surfaces; state is a SinkState.
cairo_status_t write_to_sink(void* state, const unsigned char* data, unsigned int length);

}  // namespace pdf
