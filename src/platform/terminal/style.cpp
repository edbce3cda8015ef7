#include "style.h"

namespace platform::terminal {
namespace {

// Rough grey levels of PC colours 0-7, to tell which of foreground and
// background is the light one on a monochrome terminal.
constexpr int grey_of_pc[8] = {0, 11, 59, 70, 30, 41, 89, 100};

}  // namespace

int colour_depth(bool has_colours, int colours, int colour_pairs, bool no_color) {
    if (no_color || !has_colours) return 0;
    if (colours >= 16 && colour_pairs >= pairs_used(16)) return 16;
    if (colours >= 8 && colour_pairs >= pairs_used(8)) return 8;
    return 0;
}

int pairs_used(int depth) { return depth == 16 ? 8 * 16 : depth == 8 ? 8 * 8 : 1; }

short terminal_colour(int pc_colour, int depth) {
    auto c = static_cast<short>(ansi_of_pc_colour[pc_colour & 7]);
    if (depth == 16 && (pc_colour & 8)) c = static_cast<short>(c + 8);
    return c;
}

CellLook look_for_attr(std::uint8_t attr, int depth) {
    int fg = attr & 0x0F;
    int bg = (attr >> 4) & 0x07;
    CellLook look;
    look.blink = (attr & 0x80) != 0;
    if (depth == 16) {
        look.pair = attribute(bg, fg);  // the attribute without its blink bit
    } else {
        look.bold = (fg & 8) != 0;
        if (depth == 8)
            look.pair = static_cast<short>(bg * 8 + (fg & 7));
        else
            look.reverse = grey_of_pc[bg] > grey_of_pc[fg & 7];
    }
    if (depth) {
        look.fg = terminal_colour(fg, depth);
        look.bg = terminal_colour(bg, depth);
    }
    return look;
}

DisplayMode mode_for(int lines, int cols, int depth) {
    if (lines < screen_rows || cols < screen_cols) return DisplayMode::cols40;
    return depth ? DisplayMode::colour80 : DisplayMode::mono80;
}

CursorLook cursor_look(CursorShape shape) {
    if (shape.start & cursor_hidden_bit) return CursorLook::hidden;
    // Normal is the bottom two scan lines (6-7, or 11-12 in mode 7); taller
    // shapes, and the wrapped kind whose start is below its end, are large.
    if (shape.start > shape.end || shape.end - shape.start >= 2) return CursorLook::large;
    return CursorLook::normal;
}

}  // namespace platform::terminal
