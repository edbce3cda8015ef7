/*
 * Turns the headless console's cells and rows into copies that tests can keep and compare after
 * the screen changes, and feeds its key script.
 */
#include "support/screen.h"

namespace support {

Screen snapshot() {
    const platform::Cell* c = platform::screen_cells();
    return Screen(c, c + platform::screen_cols * platform::screen_rows);
}

platform::Cell cell_of(const Screen& screen, int col, int row) {
    // Cells lie row after row, so column 3 of row 2 is index screen_cols + 2.
    return screen[static_cast<std::size_t>((row - 1) * platform::screen_cols + (col - 1))];
}

std::string row_text(int row) { return std::string(platform::headless_row_text(row)); }

std::string row_text(int row, int from, int to) {
    // Both ends count: columns 5 to 8 become substr(4, 4).
    return row_text(row).substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from + 1));
}

std::string screen_text() {
    std::string text;
    for (int r = 1; r <= platform::screen_rows; ++r) text += row_text(r) + "\n";
    return text;
}

bool screen_shows(std::string_view text) {
    for (int r = 1; r <= platform::screen_rows; ++r)
        if (platform::headless_row_text(r).find(text) != std::string_view::npos) return true;
    return false;
}

void push_keys(std::initializer_list<std::uint16_t> keys) {
    for (std::uint16_t k : keys) platform::headless_push_key(k);
}

}  // namespace support
