#include "engine/laser.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/channel.h"
#include "engine/compose.h"
#include "engine/geometry.h"
#include "engine/job.h"
#include "engine/settings.h"
#include "platform/control_chars.h"
#include "platform/cp437.h"

namespace engine {

namespace control = platform::control;

namespace {

constexpr const char* reset = "\x1b" "E";
constexpr const char* a4_size = "\x1b&l26A";
constexpr const char* letter_size = "\x1b&l2A";
// Landscape, fixed spacing, 16.66 characters per inch, PC-8 symbol set.
constexpr const char* text_setup = "\x1b&l1O\x1b(s0P\x1b(s16.66H\x1b(10U";
constexpr const char* wide_spacing = "\x1b&l6C";
constexpr const char* close_spacing = "\x1b&l5C";
constexpr const char* deskjet_small_font = "\x1b(s6V";
constexpr const char* duplex_short_edge = "\x1b&l2S";

}  // namespace

int laser_begin_side(Job& job) {
    const PageGeometry& geometry = job.settings.geometry;
    if (send_string(job, reset) < 0) return -1;
    if (send_string(job, geometry.paper == 0 ? a4_size : letter_size) < 0) return -1;
    if (send_string(job, text_setup) < 0) return -1;
    if (send_string(job, geometry.line_spacing ? wide_spacing : close_spacing) < 0) return -1;
    if (geometry.deskjet_flag == 1 && geometry.line_spacing == 0 && send_string(job, deskjet_small_font) < 0)
        return -1;
    return 1;
}

int laser_begin_duplex_job(Job& job) {
    if (laser_begin_side(job) < 0) return -1;
    return send_string(job, duplex_short_edge);
}

int decipoints_of_mm(double mm) { return static_cast<int>(std::lround(mm * 720.0 / 25.4)); }

namespace {

// The cursor moved along the line by decipoints from where it stands.
int move_along_line(Job& job, int decipoints) {
    const std::string move = "\x1b&a" + std::string(decipoints < 0 ? "-" : "+") +
                             std::to_string(std::abs(decipoints)) + "H";
    return send_string(job, move.c_str());
}

}  // namespace

int laser_print_side(Job& job) {
    const PageGeometry& geometry = job.settings.geometry;
    const int rows = std::min(geometry.top_margin + geometry.block_lines, page_buffer_rows);
    const auto width = static_cast<std::size_t>(
        std::clamp<int>(current_limits(geometry).page_width, 0, page_buffer_columns));
    // One printed line at a time: left cells, the gutter, right cells, CR LF;
    // each character as its code page 437 look-alike.
    std::array<std::uint8_t, 2 * page_buffer_columns + 6> line;
    std::memset(line.data() + width, ' ', 4);
    line[2 * width + 4] = control::carriage_return;
    line[2 * width + 5] = control::line_feed;
    const int creep = decipoints_of_mm(job.composed.creep_mm);
    for (int r = 0; r < rows; ++r) {
        platform::cp437_lookalikes(job.composed.left[r].data(), width, line.data());
        platform::cp437_lookalikes(job.composed.right[r].data(), width, line.data() + width + 4);
        if (creep == 0) {
            if (send_bytes(job, line.data(), 2 * width + 6) < 0) return -1;
            continue;
        }
        // Blank cells print nothing, so the gutter's spaces may pass over
        // the right page's first cells before the cursor goes back.
        if (move_along_line(job, creep) < 0 || send_bytes(job, line.data(), width + 4) < 0 ||
            move_along_line(job, -2 * creep) < 0 ||
            send_bytes(job, line.data() + width + 4, width + 2) < 0)
            return -1;
    }
    return send_byte(job, control::form_feed);
}

int laser_end_side(Job& job) { return send_string(job, reset); }

}  // namespace engine
