#pragma once
// The headless screen and key script as the tests read and fill them.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/screen.h"

namespace support {

// Every cell of the screen, row by row.
using Screen = std::vector<platform::Cell>;
Screen snapshot();
// The cell at a 1-based column and row of a snapshot.
platform::Cell cell_of(const Screen& screen, int col, int row);

// The characters of a screen row, whole or from column `from` to `to`.
std::string row_text(int row);
std::string row_text(int row, int from, int to);
// All rows, each ended by a line feed.
std::string screen_text();
// True when some row holds the text.
bool screen_shows(std::string_view text);

// Adds key codes to the end of the script.
void push_keys(std::initializer_list<std::uint16_t> keys);

// Runs f; true when it stopped waiting for a key the script does not hold,
// false when it returned first.
template <class F>
bool runs_out_of_keys(F&& f) {
    try {
        f();
    } catch (const platform::NoMoreKeys&) {
        return true;
    }
    return false;
}

}  // namespace support
