#pragma once
// The character table the dot-matrix printers draw from: 256 glyphs of 8 x 14
// dots, one per code page 437 byte, 14 bytes each. Byte k of the glyph of
// code c (at 14c + k) is dot row k counted from the bottom of the character:
// rows 2 to 4 hold descenders, row 5 is the baseline. Its 8 bits are the dot
// columns of that row, in the bit order of the printer's pin count.
#include <array>
#include <cstdint>

#include "engine/geometry.h"

namespace engine {

constexpr int glyph_rows = 14;

// The table as a printer with that many pins (9 or 24) takes it: the glyphs
// as drawn for 24 pins, each byte's bits moved for 9.
const std::array<std::uint8_t, dot_char_table_size>& dot_font(int pins);

// The glyphs as drawn, never converted: bit 7 is the leftmost dot column,
// bit 0 the rightmost (the 24-pin bit order).
extern const std::array<std::uint8_t, dot_char_table_size> drawn_glyphs;

}  // namespace engine
