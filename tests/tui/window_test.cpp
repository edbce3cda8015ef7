/*
 * Exercises the window table and its stack of overlapping windows through the cells they leave on
 * a headless screen. Opening or selecting a window puts it on top and makes its interior the area
 * for output; closing one uncovers what lies below. Snapshots taken at one stage are compared with
 * the screen at a later one, which checks contents, borders and uncovered areas together. Handle 0
 * stands for the screen from before init, and calls report failure as -1. The fixture releases the
 * table around each test, but a test must call init itself before it can open windows.
 */
#include <gtest/gtest.h>

#include "tui_fixture.h"

using namespace tui;
using platform::Cell;
using platform::cell_at;

namespace {

// Paints something recognisable as the screen the program started on.
void paint_user_screen() {
    // The letter depends on column plus row, so cells next to each other differ and a picture
    // restored one row or column off would not match. Cell (1, 1) gets 'A' + 2 = 'C'.
    for (int r = 1; r <= platform::screen_rows; ++r)
        for (int c = 1; c <= platform::screen_cols; ++c)
            platform::set_cell(c, r, Cell{static_cast<std::uint8_t>('A' + (c + r) % 26), 0x07});
}

}  // namespace

using Windows = TuiTest;

TEST_F(Windows, EverythingFailsBeforeInitAndInitRunsOnce) {
    // With no table yet, each call has to fail and not touch a missing entry. Afterwards a second
    // init is refused as well, and the top is handle 0, the start-up screen.
    EXPECT_EQ(open_window(1, 1, 10, 5, 7, 0, 1, 7, 0, ""), -1);
    EXPECT_EQ(select_window(0), -1);
    EXPECT_EQ(close_window(1), -1);
    EXPECT_EQ(scroll_window(0), -1);
    EXPECT_EQ(set_window_title(0, "x"), -1);
    EXPECT_EQ(set_window_colours(0, 7, 0, 7, 0), -1);
    init();
    EXPECT_EQ(init_windows(10), -1);
    EXPECT_EQ(top_window(), 0);
}

TEST_F(Windows, FrameTitleAndCornerWithoutScrolling) {
    init();
    struct Case { int l, t, r, b; BorderKind style; std::uint8_t tl, tr, bl, br, hz, vt; };
    // The second case is 3 x 3, the smallest bordered window: its interior is the one cell (11,
    // 6), so both interior checks below read the same cell. Attributes are background * 16 +
    // foreground, giving 0x4F for the border and 0x1E for the text.
    const Case cases[] = {
        {1, 1, 80, 25, BorderKind::double_line, 0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA},
        {10, 5, 12, 7, BorderKind::single, 0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3},
        {20, 3, 41, 10, BorderKind::solid, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.l);
        const std::int16_t h = open_window(k.l, k.t, k.r, k.b, 14, 1, k.style, 15, 4, "");
        ASSERT_GT(h, 0);
        EXPECT_EQ(cell_at(k.l, k.t), (Cell{k.tl, 0x4F}));
        EXPECT_EQ(cell_at(k.r, k.t).ch, k.tr);
        EXPECT_EQ(cell_at(k.l, k.b).ch, k.bl);
        EXPECT_EQ(cell_at(k.r, k.b), (Cell{k.br, 0x4F}));
        EXPECT_EQ(cell_at(k.l + 1, k.t).ch, k.hz);
        EXPECT_EQ(cell_at(k.r - 1, k.b).ch, k.hz);
        EXPECT_EQ(cell_at(k.l, k.b - 1).ch, k.vt);
        EXPECT_EQ(cell_at(k.r, k.t + 1).ch, k.vt);
        // The interior is cleared in the text colours, the cursor homed there.
        EXPECT_EQ(cell_at(k.l + 1, k.t + 1), (Cell{' ', 0x1E}));
        EXPECT_EQ(cell_at(k.r - 1, k.b - 1), (Cell{' ', 0x1E}));
        EXPECT_EQ(platform::cursor_screen_col(), k.l + 1);
        EXPECT_EQ(platform::cursor_screen_row(), k.t + 1);
        EXPECT_EQ(platform::current_attr(), 0x1E);
        // The border by its number draws the same window.
        const Screen by_kind = snapshot();
        // The first window has to go before the second is drawn, so that both start from the same
        // screen. The second stays open and the next case is stacked on it.
        close_window(h);
        open_window(k.l, k.t, k.r, k.b, 14, 1, static_cast<int>(k.style), 15, 4, "");
        EXPECT_EQ(snapshot(), by_kind);
    }
}

TEST_F(Windows, TitleIsCentredOnTheTopEdge) {
    init();
    open_window(1, 1, 80, 25, 7, 0, 1, 7, 0, "0123456789");
    // The title starts at (80 - 1 + 3 - 10) / 2 = 36, and one edge cell is read on either side.
    // The literal is split because a hex escape would otherwise take in the digits after it.
    EXPECT_EQ(row_text(1, 35, 46), "\xC4" "0123456789\xC4");
    // Odd widths: (right - left + 3 - length) / 2 relative to the window.
    open_window(11, 5, 21, 9, 7, 0, 1, 7, 0, "abc");  // 11 wide: column 5
    // Column 5 of a window whose left edge is at 11 is screen column 15, after the corner and
    // three edge cells.
    EXPECT_EQ(row_text(5, 11, 21), "\xDA\xC4\xC4\xC4" "abc\xC4\xC4\xC4\xBF");
}

TEST_F(Windows, SetWindowTitle) {
    init();
    const std::int16_t a = open_window(1, 1, 12, 5, 7, 0, 2, 15, 1, "Long title");
    const std::int16_t b = open_window(20, 10, 30, 15, 7, 0, 0, 7, 0, "");
    // No border, and titles of at least outer right - outer left characters.
    EXPECT_EQ(set_window_title(b, "x"), -1);
    // The limit is 12 - 1 = 11, so 11 characters are refused and the 10 used further down just fit
    // between the corners.
    EXPECT_EQ(set_window_title(a, "12345678901"), -1);
    EXPECT_EQ(set_window_title(99, "x"), -1);
    EXPECT_EQ(top_window(), b);

    // Changes the attribute of b, the top window, to a value it was not opened with, so that the
    // check after coming back to b proves the current attribute is kept for each window.
    platform::set_attr(0x5A);
    put_string_at(3, 2, "keep");
    // A successful call also brings the window to the top and returns the handle that was there
    // before, as select_window does. The refused calls above left the top alone.
    EXPECT_EQ(set_window_title(a, "Hi"), b);
    EXPECT_EQ(top_window(), a);
    // The whole edge between the corners is redrawn; the old title is gone.
    EXPECT_EQ(row_text(1, 1, 12), "\xC9\xCD\xCD\xCD\xCD" "Hi\xCD\xCD\xCD\xCD\xBB");
    EXPECT_EQ(cell_at(6, 1).attr, 0x1F);
    EXPECT_EQ(platform::current_attr(), 0x07);  // back to the window's own colours
    EXPECT_EQ(set_window_title(a, "1234567890"), a);  // fills the edge exactly
    EXPECT_EQ(row_text(1, 1, 12), "\xC9" "1234567890\xBB");
    EXPECT_EQ(select_window(b), a);
    EXPECT_EQ(platform::current_attr(), 0x5A);
    // Column 3, row 2 of a borderless window at (20, 10) is screen column 22, row 11.
    EXPECT_EQ(row_text(11, 22, 25), "keep");
}

TEST_F(Windows, OpenFailuresLeaveScreenAndStackAlone) {
    init();
    const std::int16_t main = open_window(1, 1, 80, 25, 7, 1, 2, 15, 1, " Main ");
    put_string_at(3, 3, "contents");
    // Taken with text in the window, so a refused open that had already cleared or framed
    // something would be noticed.
    const Screen before = snapshot();
    const int bad[][5] = {
        {5, 5, 6, 10, 1},    // bordered, two columns wide: no interior
        {5, 5, 10, 6, 2},    // bordered, two rows high
        {0, 1, 10, 5, 0},    {1, 0, 10, 5, 0}, {1, 1, 81, 5, 0}, {1, 1, 10, 26, 0},
        {1, 1, 10, 5, 4},    {1, 1, 10, 5, -1},
        {10, 5, 9, 8, 0},    // reversed, without border
    };
    for (const auto& k : bad) {
        SCOPED_TRACE(k[0] * 1000 + k[2]);
        EXPECT_EQ(open_window(k[0], k[1], k[2], k[3], 7, 0, k[4], 7, 0, "t"), -1);
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(top_window(), main);
    }
    // A one-cell interior is enough.
    EXPECT_GT(open_window(5, 5, 7, 7, 7, 0, 1, 7, 0, ""), 0);
}

TEST_F(Windows, TenWindowsAtMostAndSlotsAreReused) {
    init();
    // Handles are given out from 1 because 0 is the start-up screen, which takes none of the ten
    // places passed to init_windows.
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(open_window(i, i, i + 10, i + 5, 7, 0, 1, 7, 0, ""), i);
    EXPECT_EQ(open_window(1, 1, 5, 5, 7, 0, 0, 7, 0, ""), -1);
    EXPECT_EQ(close_window(10), 0);
    EXPECT_EQ(close_window(9), 0);
    // Both 9 and 10 are free here, and the new window gets 9.
    EXPECT_EQ(open_window(1, 1, 5, 5, 7, 0, 0, 7, 0, ""), 9);
}

TEST_F(Windows, CloseRestoresEveryRemainingWindowExactly) {
    init();
    const std::int16_t a = open_window(1, 1, 80, 25, 14, 1, 2, 14, 1, " Main ");
    put_string_at(2, 2, "main text");
    // Each snapshot is taken after the text is written, so the later comparisons cover output made
    // since the window was opened and not just its frame.
    const Screen with_a = snapshot();
    const std::int16_t b = open_window(10, 5, 50, 15, 15, 3, 1, 15, 3, " Status ");
    platform::set_attr(0x3E);
    put_string_at(4, 3, "status");
    const Screen with_ab = snapshot();

    // A third window over both, then bring the main window over the status.
    const std::int16_t c = open_window(30, 10, 70, 20, 15, 4, 2, 15, 4, " Box ");
    put_string_at(1, 1, "box");
    EXPECT_EQ(close_window(c), 0);
    EXPECT_EQ(snapshot(), with_ab);
    // The status window got its cursor and attribute back.
    EXPECT_EQ(platform::where_x(), 10);
    EXPECT_EQ(platform::where_y(), 3);
    EXPECT_EQ(platform::current_attr(), 0x3E);

    // Bringing a to the top hides b completely, yet b must keep its contents, since selecting it
    // again has to give the same picture as before.
    EXPECT_EQ(select_window(a), b);
    EXPECT_EQ(snapshot(), with_a);  // b is covered by the full-screen main window
    EXPECT_EQ(select_window(b), a);
    EXPECT_EQ(snapshot(), with_ab);
    EXPECT_EQ(close_window(b), 0);
    EXPECT_EQ(snapshot(), with_a);
    // Nine characters of "main text" from column 2 leave the cursor at 11.
    EXPECT_EQ(platform::where_x(), 11);
    EXPECT_EQ(platform::where_y(), 2);
    EXPECT_EQ(top_window(), a);
}

TEST_F(Windows, CloseBelowTheTopKeepsTheTopAsItIsNow) {
    init();
    open_window(1, 1, 40, 10, 7, 0, 1, 7, 0, "");
    const std::int16_t low = open_window(5, 5, 30, 20, 7, 1, 1, 7, 1, "");
    const std::int16_t top = open_window(20, 2, 60, 8, 7, 2, 1, 7, 2, "");
    put_string_at(1, 1, "fresh");
    // The window closed here lies between two others. Its area must show what is below it, while
    // the top window keeps text written after it was opened.
    EXPECT_EQ(close_window(low), 0);
    EXPECT_EQ(top_window(), top);
    EXPECT_EQ(row_text(3, 21, 25), "fresh");
    // The first window ends at row 10 and the top one at row 8, so just the closed window covered
    // this cell.
    EXPECT_EQ(cell_at(10, 15), (Cell{' ', 0x07}));  // uncovered: the start-up screen
}

TEST_F(Windows, HandleChecks) {
    init();
    const std::int16_t a = open_window(1, 1, 10, 5, 7, 0, 1, 7, 0, "");
    // Handle 0 can be selected but not closed.
    EXPECT_EQ(close_window(0), -1);
    // Handle 3 is within the table but not open, 11 and 200 lie past its ten windows, and -1 is
    // what a failed open returns, so passing that on is harmless to the stack.
    for (std::int16_t h : {-1, 3, 11, 200}) {
        EXPECT_EQ(select_window(h), -1);
        EXPECT_EQ(close_window(h), -1);
        EXPECT_EQ(set_window_colours(h, 7, 0, 7, 0), -1);
    }
    EXPECT_EQ(close_window(a), 0);
    // A handle is dead once its window is closed, so a second close fails and does not take
    // another window off the stack.
    EXPECT_EQ(close_window(a), -1);
    EXPECT_EQ(select_window(a), -1);
}

TEST_F(Windows, SelectingTheTopWindowRepaintsNothing) {
    init();
    const std::int16_t a = open_window(1, 1, 80, 25, 7, 1, 2, 7, 1, "");
    const std::int16_t b = open_window(10, 5, 30, 10, 7, 2, 1, 7, 2, "");
    EXPECT_EQ(select_window(a), b);
    // Drawn after a came to the top, so only the screen holds it.
    put_string_at(5, 5, "new");
    const Screen drawn = snapshot();
    // Selecting the window that is already on top returns its own handle. Repainting it from a
    // stored copy would lose the text just written, which has not been saved by a switch.
    EXPECT_EQ(select_window(a), a);
    EXPECT_EQ(snapshot(), drawn);
    // Three characters from column 5 leave the cursor at 8, so the cursor is not reset either.
    EXPECT_EQ(platform::where_x(), 8);
}

TEST_F(Windows, WindowZeroIsTheScreenBeforeTheProgram) {
    // Has to come before init, because window 0 holds the screen as it was at that point.
    paint_user_screen();
    const Screen user = snapshot();
    init();
    const std::int16_t a = open_window(1, 1, 80, 25, 7, 1, 2, 7, 1, " Main ");
    const std::int16_t b = open_window(10, 5, 30, 10, 7, 2, 1, 7, 2, "");
    put_string_at(1, 1, "b");
    const Screen program = snapshot();
    EXPECT_FALSE(platform::user_screen_shown());

    EXPECT_EQ(select_window(0), b);
    EXPECT_EQ(snapshot(), user);
    EXPECT_TRUE(platform::user_screen_shown());
    EXPECT_EQ(select_window(b), 0);
    EXPECT_FALSE(platform::user_screen_shown());
    // Raising 0 and then b leaves 0 between a and b, where it hides a. Selecting a and then b puts
    // the order back to 0, a, b, which the program snapshot needs.
    EXPECT_EQ(select_window(a), b);
    EXPECT_EQ(select_window(b), a);
    EXPECT_EQ(snapshot(), program);

    // Opening over window 0 also gives the program its screen back.
    select_window(0);
    const std::int16_t c = open_window(40, 15, 60, 20, 7, 0, 1, 7, 0, "");
    EXPECT_FALSE(platform::user_screen_shown());
    // Opening c does not raise the program's other windows: around c the user's screen still
    // shows, and closing c makes window 0 the top again.
    EXPECT_EQ(cell_at(1, 1), user[0]);  // window 0 is now under c
    close_window(c);
    EXPECT_EQ(snapshot(), user);
    EXPECT_TRUE(platform::user_screen_shown());
}

TEST_F(Windows, ScrollWindowActsOnTheInterior) {
    init();
    open_window(5, 5, 14, 9, 7, 1, 1, 15, 1, "");  // interior 6..13, 6..8
    put_string_at(1, 1, "one");
    put_string_at(1, 2, "two");
    put_string_at(1, 3, "six");
    // A negative count moves the text up and a positive one down. "two" goes from row 7 to 6 here,
    // and the later call with 2 takes it to row 8; the rows left free are blanked in the current
    // attribute.
    EXPECT_EQ(scroll_window(-1), 0);
    EXPECT_EQ(row_text(6, 6, 8), "two");
    EXPECT_EQ(cell_at(6, 8), (Cell{' ', 0x17}));
    EXPECT_EQ(scroll_window(2), 0);
    EXPECT_EQ(row_text(8, 6, 8), "two");
    EXPECT_EQ(row_text(6, 6, 8), "   ");
    EXPECT_EQ(scroll_window(0), 0);
    for (int r = 6; r <= 8; ++r) EXPECT_EQ(row_text(r, 6, 13), std::string(8, ' '));
    EXPECT_EQ(cell_at(5, 6).ch, 0xB3);  // the border is untouched
    EXPECT_EQ(cell_at(14, 9).ch, 0xD9);
}

TEST_F(Windows, SetWindowColoursRecoloursInPlace) {
    init();
    const std::int16_t a = open_window(1, 1, 20, 6, 7, 0, 1, 7, 0, "Title");
    put_string_at(1, 1, "text");
    const std::int16_t b = open_window(30, 10, 40, 12, 7, 0, 1, 7, 0, "");
    // Recolouring raises a and returns the old top. Characters stay and the attributes change, 14
    // on 1 for the text and 12 on 4 for the border and title, in the screen cells as well as the
    // window's entry.
    EXPECT_EQ(set_window_colours(a, 14, 1, 12, 4), b);
    EXPECT_EQ(top_window(), a);
    EXPECT_EQ(cell_at(2, 2), (Cell{'t', 0x1E}));
    EXPECT_EQ(cell_at(19, 5), (Cell{' ', 0x1E}));
    EXPECT_EQ(cell_at(8, 1).ch, 'T');
    for (auto [c, r] : {std::pair{1, 1}, {20, 1}, {1, 4}, {20, 4}, {10, 6}, {20, 6}})
        EXPECT_EQ(cell_at(c, r).attr, 0x4C) << c << "," << r;
    EXPECT_EQ(platform::current_attr(), 0x1E);
    EXPECT_EQ(window_entry(a)->text_attr, 0x1E);
    EXPECT_EQ(window_entry(a)->border_attr, 0x4C);
    // Colours are masked as when the window was opened: a background of 15
    // gives light grey, never the blink bit.
    EXPECT_EQ(set_window_colours(a, 15, 15, 0, 15), a);
    EXPECT_EQ(cell_at(2, 2).attr, 0x7F);
    EXPECT_EQ(cell_at(1, 1).attr, 0x70);

    // The console is restarted in the 40-column mode without releasing the windows, and the same
    // handle is now refused.
    platform::start_headless(platform::DisplayMode::cols40);
    EXPECT_EQ(set_window_colours(a, 7, 0, 7, 0), -1);
}

TEST_F(Windows, AttributesAndCursorShapes) {
    init();
    open_window(1, 1, 10, 5, 14, 1, 0, 7, 0, "");
    highlight_text();
    // The low three bits of the two colours change places and the foreground gets the bright bit:
    // 14 & 7 = 6 becomes the background and 1 + 8 = 9 the foreground.
    EXPECT_EQ(platform::current_attr(), 0x69);  // yellow on blue -> light blue on brown
    normal_text();
    EXPECT_EQ(platform::current_attr(), 0x1E);

    // Kind 0 hides the cursor through bit 0x20 of start, 1 and 2 give the thin one, and values
    // outside the known kinds, such as 4 and -1, give the same large one as 3.
    const std::pair<int, CursorShape> kinds[] = {
        {0, {0x20, 0}}, {1, {6, 7}}, {2, {6, 7}}, {3, {4, 7}}, {4, {4, 7}}, {-1, {4, 7}}};
    for (const auto& [kind, shape] : kinds) {
        set_cursor_kind(kind);
        CursorShape got;
        read_cursor_shape(got);
        EXPECT_EQ(got, shape) << kind;
    }
    write_cursor_shape({0xFF, 0xFF});
    // Start keeps six bits, which include the hiding bit 0x20, and end keeps five.
    EXPECT_EQ(platform::cursor_shape(), (CursorShape{0x3F, 0x1F}));
    EXPECT_EQ(video_mode(), platform::video_c80);
}

TEST_F(Windows, WindowsKeepTheirCursorShape) {
    // Set before init, which takes the current shape as the one new windows start with. No cursor
    // kind produces {2, 9}, so it cannot be mistaken for one.
    platform::set_cursor_shape({2, 9});
    init();
    const std::int16_t a = open_window(1, 1, 10, 5, 7, 0, 0, 7, 0, "");
    EXPECT_EQ(platform::cursor_shape(), (CursorShape{2, 9}));
    set_cursor_kind(0);
    // Opened while a has its cursor hidden, to show that a new window does not inherit the shape
    // of the one below it.
    const std::int16_t b = open_window(20, 1, 30, 5, 7, 0, 0, 7, 0, "");
    EXPECT_EQ(platform::cursor_shape(), (CursorShape{2, 9}));  // every window starts alike
    set_cursor_kind(3);
    select_window(a);
    EXPECT_EQ(platform::cursor_shape(), (CursorShape{0x20, 0}));
    select_window(b);
    EXPECT_EQ(platform::cursor_shape(), (CursorShape{4, 7}));
}

TEST_F(Windows, OutputHelpers) {
    init();
    open_window(1, 1, 20, 5, 7, 0, 1, 7, 0, "");  // interior 2..19, 2..4
    put_char_at(3, 1, 'x');
    // Calls without a position go on from the cursor the previous call left, so these three
    // continue right after the x.
    put_char_repeat('-', 3);
    put_spaces(2);
    put_string_repeat("ab", 2);
    EXPECT_EQ(row_text(2, 2, 14), "  x---  abab ");
    put_char_repeat_at(1, 2, '=', 4);
    // Overwrites the middle two of the four signs and leaves the outer ones.
    put_spaces_at(2, 2, 2);
    put_string_at(6, 2, "hi");
    put_string_repeat_at(1, 3, "xy", 3);
    EXPECT_EQ(row_text(3, 2, 9), "=  = hi ");
    EXPECT_EQ(row_text(4, 2, 8), "xyxyxy ");
    // Output wraps inside the interior, never over the border.
    put_char_repeat_at(17, 1, '#', 4);
    EXPECT_EQ(row_text(2, 18, 20), "##\xB3");
    EXPECT_EQ(row_text(3, 2, 4), "## ");
}
