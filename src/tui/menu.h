#pragma once
// Pull-down menus: a bar of titles in a bordered window, with the items of
// the current title dropped down below it. The caller owns the tables.
#include <cstddef>
#include <cstdint>

namespace tui {

struct MenuItem {
    const char* text;         // callers pad the texts of one drop-down to equal length
    std::uint8_t hot_index;   // index in text of its hot character (letter or digit)
    bool (*action)();         // true keeps the menu running
};

// The length of an item table, for DropDown::item_count.
template <std::size_t n>
constexpr std::uint8_t item_count(const MenuItem (&)[n]) {
    static_assert(n >= 1 && n <= 255);
    return static_cast<std::uint8_t>(n);
}

struct DropDown {
    std::uint8_t item_count;        // at least 1
    const char* title;
    std::uint8_t title_hot_index;   // index in title of its hot letter (A-Z)
    const MenuItem* items;
};

struct PullDownMenu {
    std::uint8_t drop_down_count;   // at least 1
    const DropDown* drop_downs;
    bool (*refresh)();              // called before every key, or nullptr
};

// Runs the menu with its bar's left border at column left, top border at row
// top, using columns up to right. The colours are read anew whenever a window
// opens. 27 after Esc, 1 when an action (or refresh) returned false, -1 when
// the menu does not fit.
std::int16_t run_menu(const PullDownMenu& menu, const std::uint8_t& fg, const std::uint8_t& bg,
                      const std::uint8_t& border_fg, const std::uint8_t& border_bg,
                      const std::uint8_t& highlight, int left, int top, int right);

}  // namespace tui
