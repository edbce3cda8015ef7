#pragma once
// How the terminal backend shows PC attributes, cursor shapes and
// display modes. Pure functions of the terminal's capabilities, so they are
// tested without a terminal.
#include <cstdint>

#include "platform/console.h"
#include "platform/screen.h"

namespace platform::terminal {

// Colours the backend draws with: 0 (monochrome), 8 (bright as bold) or 16.
int colour_depth(bool has_colours, int colours, int colour_pairs, bool no_color);
// Colour pairs the depth uses, pair 0 included.
int pairs_used(int depth);

// The terminal colour number of PC colour 0-15 at the given depth.
short terminal_colour(int pc_colour, int depth);

// How one attribute byte is drawn.
struct CellLook {
    short pair = 0;  // bg x 16 + fg at depth 16, bg x 8 + (fg & 7) at depth 8
    short fg = 0;    // terminal colours of the pair
    short bg = 0;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool operator==(const CellLook&) const = default;
};
CellLook look_for_attr(std::uint8_t attr, int depth);

DisplayMode mode_for(int lines, int cols, int depth);

enum class CursorLook { hidden, normal, large };
CursorLook cursor_look(CursorShape shape);

}  // namespace platform::terminal
