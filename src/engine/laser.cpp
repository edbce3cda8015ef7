#include "engine/laser.h"

#include "engine/channel.h"
#include "engine/compose.h"
#include "engine/geometry.h"
#include "engine/settings.h"

namespace engine {

namespace {

constexpr const char* reset = "\x1b" "E";
constexpr const char* a4_size = "\x1b&l26A";
constexpr const char* letter_size = "\x1b&l2A";
// Landscape, fixed spacing, 16.66 characters per inch, PC-8 symbol set.
constexpr const char* text_setup = "\x1b&l1O\x1b(s0P\x1b(s16.66H\x1b(10U";
constexpr const char* wide_spacing = "\x1b&l6C";
constexpr const char* close_spacing = "\x1b&l5C";
constexpr const char* deskjet_small_font = "\x1b(s6V";

int send_cells(const PageBuffer& buffer, int row, int width) {
    for (int c = 0; c < width; ++c)
        if (send_byte(buffer[row][c]) < 0) return -1;
    return 1;
}

}  // namespace

int laser_begin_side() {
    const PageGeometry& g = settings.geometry;
    if (send_string(reset) < 0) return -1;
    if (send_string(g.paper == 0 ? a4_size : letter_size) < 0) return -1;
    if (send_string(text_setup) < 0) return -1;
    if (send_string(g.line_spacing ? wide_spacing : close_spacing) < 0) return -1;
    if (g.deskjet_flag == 1 && g.line_spacing == 0 && send_string(deskjet_small_font) < 0)
        return -1;
    return 1;
}

int laser_print_side() {
    const PageGeometry& g = settings.geometry;
    const int rows = g.top_margin + g.block_lines;
    const int width = current_limits().page_width;
    for (int r = 0; r < rows; ++r) {
        if (send_cells(left_page_buffer, r, width) < 0) return -1;
        if (send_string("    ") < 0) return -1;
        if (send_cells(right_page_buffer, r, width) < 0) return -1;
        if (send_line_end() < 0) return -1;
    }
    return send_byte(12);
}

int laser_end_side() { return send_string(reset); }

}  // namespace engine
