#include <gtest/gtest.h>

#include "platform/console.h"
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
