#include <gtest/gtest.h>

#include <utility>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/screen.h"

using namespace platform;

TEST(Screen, WrapAndScrollInsideClip) {
    start_headless();
    set_clip(10, 5, 13, 6);  // 4 x 2
    set_attr(0x1E);
    put_string("abcdefgh");  // fills both rows; the last cell scrolls the clip
    EXPECT_EQ(cell_at(10, 5).ch, 'e');
    EXPECT_EQ(cell_at(13, 5).ch, 'h');
    EXPECT_EQ(cell_at(10, 6).ch, ' ');
    EXPECT_EQ(cell_at(10, 6).attr, 0x1E);
    EXPECT_EQ(where_x(), 1);
    EXPECT_EQ(where_y(), 2);
    EXPECT_EQ(cell_at(9, 5).ch, ' ');
}

TEST(Screen, ControlCharacters) {
    start_headless();
    put_string("ab\rX\nY\bZ\a");
    EXPECT_EQ(headless_row_text(1).substr(0, 2), "Xb");
    EXPECT_EQ(cell_at(2, 2).ch, 'Z');
    EXPECT_EQ(headless_beeps(), 1);
    goto_xy(81, 1);  // outside: ignored
    EXPECT_EQ(where_x(), 3);
}

TEST(Screen, ScrollAndMoveRectangles) {
    start_headless();
    for (int r = 1; r <= 3; ++r) set_cell(1, r, Cell{static_cast<std::uint8_t>('0' + r), 7});
    scroll_up({1, 1, 1, 3}, 1, 0x20);
    EXPECT_EQ(cell_at(1, 1).ch, '2');
    EXPECT_EQ(cell_at(1, 3), (Cell{' ', 0x20}));
    scroll_down({1, 1, 1, 3}, 0, 0x30);
    EXPECT_EQ(cell_at(1, 1), (Cell{' ', 0x30}));
    set_cell(2, 2, Cell{'Q', 5});
    move_rect({2, 2, 2, 2}, 80, 25);
    EXPECT_EQ(cell_at(80, 25), (Cell{'Q', 5}));
}

TEST(Headless, EmptyScriptFailsInsteadOfHanging) {
    start_headless();
    headless_push_text("a");
    EXPECT_EQ(read_key(), 'a');
    EXPECT_THROW(read_key(), NoMoreKeys);
}

TEST(Screen, LineFeedAtTheBottomScrollsAndBackspaceStopsAtTheEdge) {
    start_headless();
    set_clip(5, 3, 8, 4);  // 4 x 2
    set_attr(0x2A);
    put_string("\b\bab");  // nothing moves left of column 1
    EXPECT_EQ(cell_at(5, 3).ch, 'a');
    put_string("\nc\n");  // the second LF is below the bottom row
    EXPECT_EQ(cell_at(5, 3).ch, ' ');
    EXPECT_EQ(cell_at(7, 3).ch, 'c');
    EXPECT_EQ(cell_at(7, 4), (Cell{' ', 0x2A}));
    EXPECT_EQ(where_x(), 4);  // LF keeps the column
    EXPECT_EQ(where_y(), 2);
    // Function 09h writes without moving the cursor, even in the last cell.
    goto_xy(4, 2);
    write_char_attr_at_cursor('Z', 0x4F);
    EXPECT_EQ(cell_at(8, 4), (Cell{'Z', 0x4F}));
    EXPECT_EQ(cell_at(5, 3).ch, ' ');
    EXPECT_EQ(where_x(), 4);
    EXPECT_EQ(where_y(), 2);
}

TEST(Glyphs, EveryByteHasItsOwnGlyph) {
    // The PC's pictures for the control range, as the screen shows them.
    const std::pair<unsigned char, char32_t> known[] = {
        {0x00, 0x0020}, {0x01, 0x263A}, {0x07, 0x2022}, {0x08, 0x25D8}, {0x0A, 0x25D9},
        {0x0D, 0x266A}, {0x10, 0x25BA}, {0x1B, 0x2190}, {0x1F, 0x25BC}, {0x7F, 0x2302},
        {0x80, 0x00C7}, {0xB3, 0x2502}, {0xC4, 0x2500}, {0xC9, 0x2554}, {0xDB, 0x2588},
        {0xE1, 0x00DF}, {0xFA, 0x00B7}, {0xFF, 0x00A0}};
    for (const auto& [byte, glyph] : known) EXPECT_EQ(cp437_to_unicode[byte], glyph) << int(byte);
    // No two bytes share a glyph, so every glyph leads back to its byte.
    for (int b = 1; b < 256; ++b) EXPECT_EQ(unicode_to_cp437(cp437_to_unicode[b]), b) << b;
    EXPECT_EQ(unicode_to_cp437(U'\u20AC'), -1);
    EXPECT_EQ(cp437_to_utf8(0x41), "A");
    EXPECT_EQ(cp437_to_utf8(0xE1), "\xC3\x9F");
    EXPECT_EQ(cp437_to_utf8(0xC9), "\xE2\x95\x94");
}
