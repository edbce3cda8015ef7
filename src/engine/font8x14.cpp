#include "engine/font8x14.h"

#include <cstddef>
#include <string_view>

namespace engine {

namespace {

// The glyph pictures; see the file for their form.
constexpr std::string_view glyph_pictures =
#include "engine/font8x14_glyphs.inc"
    ;

// Called only while the pictures are read at compile time, so a malformed
// picture stops the build here with the reason in the diagnostic.
void malformed_glyph_pictures(const char* /*reason*/) {}

constexpr int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    malformed_glyph_pictures("a picture must start with its code in two hex digits");
    return 0;
}

constexpr std::array<std::uint8_t, dot_char_table_size> read_pictures(std::string_view src) {
    std::array<std::uint8_t, dot_char_table_size> table{};
    std::size_t pos = 0;
    auto next_line = [&]() {
        const std::size_t end = src.find('\n', pos);
        if (end == std::string_view::npos) {
            malformed_glyph_pictures("the pictures end in the middle of a glyph");
            return std::string_view{};
        }
        const std::string_view line = src.substr(pos, end - pos);
        pos = end + 1;
        return line;
    };
    for (int code = 0; code < 256; ++code) {
        std::string_view head = next_line();
        while (head.empty()) head = next_line();
        if (head.size() < 2 || (head.size() > 2 && head[2] != ' '))
            malformed_glyph_pictures("a picture must start with its code in two hex digits");
        if (hex_value(head[0]) * 16 + hex_value(head[1]) != code)
            malformed_glyph_pictures("the pictures must run from 00 to FF in order");
        for (int row = 0; row < glyph_rows; ++row) {
            const std::string_view dots = next_line();
            if (dots.size() != 8) malformed_glyph_pictures("a row must have 8 dots");
            std::uint8_t bits = 0;
            for (std::size_t column = 0; column < dots.size(); ++column) {
                if (dots[column] == '#')
                    bits |= static_cast<std::uint8_t>(0x80 >> column);
                else if (dots[column] != '.')
                    malformed_glyph_pictures("a dot must be '#' or '.'");
            }
            // Pictures are drawn top row first; the table counts from the bottom.
            table[glyph_rows * code + (glyph_rows - 1 - row)] = bits;
        }
    }
    while (pos < src.size()) {
        if (src[pos] != '\n') malformed_glyph_pictures("text after the glyph of FF");
        ++pos;
    }
    return table;
}

// Fills the working table in the order the flag names (9-pin at start-up)
// and hands it to set_printer.
}  // namespace

constinit const std::array<std::uint8_t, dot_char_table_size> drawn_glyphs =
    read_pictures(glyph_pictures);

const std::array<std::uint8_t, dot_char_table_size>& dot_font(int pins) {
    // The pictures are drawn in the 24-pin order; the 9-pin printers take
    // each byte's bits the other way round.
    static const std::array<std::uint8_t, dot_char_table_size> nine_pin = [] {
        std::array<std::uint8_t, dot_char_table_size> table{};
        for (std::size_t i = 0; i < dot_char_table_size; ++i)
            table[i] = to_nine_pin_order(drawn_glyphs[i]);
        return table;
    }();
    return pins == 24 ? drawn_glyphs : nine_pin;
}

}  // namespace engine
