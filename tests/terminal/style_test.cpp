/*
 * Checks how PC attributes, screen sizes and cursor shapes map to what a text terminal can show.
 * No test starts a terminal: plain values go in and the result is compared, mostly from tables
 * walked by one loop. Depth links the functions: colour_depth yields 0, 8 or 16, and the colour,
 * attribute, pair and mode functions take that number.
 */
#include "style.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

using namespace platform;
using namespace platform::terminal;

TEST(TerminalStyle, ColourDepthFromCapabilities) {
    struct Case {
        bool has;
        int colours, pairs;
        bool no_color;
        int depth;
    };
    // A depth needs eight backgrounds for each of its colours: 16 x 8 = 128 pairs or 8 x 8 = 64.
    // So 16 colours with 64 pairs drop to 8, and 8 colours with 63 pairs to 0.
    const Case cases[] = {
        {true, 256, 65536, false, 16}, {true, 16, 256, false, 16}, {true, 8, 64, false, 8},
        {true, 16, 64, false, 8},      // too few pairs for 16 x 8
        {true, 8, 63, false, 0},       {true, 256, 65536, true, 0}, {false, 0, 0, false, 0},
        {true, 2, 64, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(colour_depth(c.has, c.colours, c.pairs, c.no_color), c.depth)
            << c.colours << " colours, " << c.pairs << " pairs";
}

TEST(TerminalStyle, PcColourOrderBecomesTerminalOrder) {
    // blue, green, cyan, red, magenta, brown, light grey
    const short ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    // Red and blue trade bits 0 and 2, while bit 3 stays the bright bit. PC 9 gives 4 + 8 = 12 at
    // depth 16 and 4 at depth 8, which drops that bit.
    for (int pc = 0; pc < 16; ++pc) {
        EXPECT_EQ(terminal_colour(pc, 16), ansi[pc & 7] + (pc & 8)) << pc;
        EXPECT_EQ(terminal_colour(pc, 8), ansi[pc & 7]) << pc;
    }
}

TEST(TerminalStyle, AttributeLooks) {
    struct Case {
        std::uint8_t attr;
        int depth;
        CellLook look;
    };
    // The pair is built from PC colour numbers, fg and bg are in terminal order. At depth 16 the
    // pair is attr without the blink bit; at depth 8 it is background * 8 + (foreground & 7), so
    // 0xCE gives 4 * 8 + 6 = 38.
    const Case cases[] = {
        // pair, fg, bg, bold, blink, reverse
        {0x1E, 16, {0x1E, 11, 4, false, false, false}},  // yellow on blue
        {0x9F, 16, {0x1F, 15, 4, false, true, false}},   // blinking white on blue
        {0x47, 16, {0x47, 7, 1, false, false, false}},   // light grey on red
        {0x00, 16, {0, 0, 0, false, false, false}},
        {0x1E, 8, {14, 3, 4, true, false, false}},       // bright as bold
        {0x70, 8, {56, 0, 7, false, false, false}},
        {0xCE, 8, {38, 3, 1, true, true, false}},        // blink bit is not background
        {0x07, 0, {0, 0, 0, false, false, false}},
        {0x70, 0, {0, 0, 0, false, false, true}},        // light background: reverse
        {0x0F, 0, {0, 0, 0, true, false, false}},
        {0x1F, 0, {0, 0, 0, true, false, false}},        // dark background stays plain
        {0x8F, 0, {0, 0, 0, true, true, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(look_for_attr(c.attr, c.depth), c.look) << std::hex << "attr " << +c.attr << " depth " << c.depth;
}

TEST(TerminalStyle, PairsFitAndNeverMixColours) {
    for (int depth : {8, 16}) {
        std::map<short, std::pair<short, short>> colours_of_pair;
        for (int a = 0; a < 256; ++a) {
            CellLook look = look_for_attr(static_cast<std::uint8_t>(a), depth);
            ASSERT_GE(look.pair, 0);
            ASSERT_LT(look.pair, pairs_used(depth)) << a;
            // emplace keeps the first colours seen for a pair, so later attributes with that pair
            // are held against them. At depth 8, 0x16 and 0x1E share pair 14.
            auto [it, fresh] = colours_of_pair.emplace(look.pair, std::pair{look.fg, look.bg});
            if (!fresh) {
                EXPECT_EQ(it->second, (std::pair{look.fg, look.bg})) << "attr " << a << " depth " << depth;
            }
        }
        // With the range checked above, an equal count means no pair number is left unused.
        EXPECT_EQ(static_cast<int>(colours_of_pair.size()), pairs_used(depth));
        // Pair 0 is black on black, what the library's default pair is set to.
        EXPECT_EQ(colours_of_pair[0], (std::pair<short, short>{0, 0}));
    }
}

TEST(TerminalStyle, DisplayModeFromSizeAndColours) {
    // Arguments are rows, columns and depth. Size is judged before colour, so 20 x 70 gives cols40
    // even at depth 0.
    EXPECT_EQ(mode_for(25, 80, 16), DisplayMode::colour80);
    EXPECT_EQ(mode_for(30, 100, 8), DisplayMode::colour80);
    EXPECT_EQ(mode_for(25, 80, 0), DisplayMode::mono80);
    EXPECT_EQ(mode_for(24, 80, 16), DisplayMode::cols40);
    EXPECT_EQ(mode_for(25, 79, 16), DisplayMode::cols40);
    EXPECT_EQ(mode_for(20, 70, 0), DisplayMode::cols40);
}

TEST(TerminalStyle, CursorLooks) {
    struct Case {
        CursorShape shape;
        CursorLook look;
    };
    // Bit 0x20 of start hides the cursor whatever the lines are. Otherwise a span of 6 to 7 is
    // normal, while 4 to 7, or a start past the end, is large.
    const Case cases[] = {
        {{6, 7}, CursorLook::normal},   {{11, 12}, CursorLook::normal}, {{7, 7}, CursorLook::normal},
        {{4, 7}, CursorLook::large},    {{8, 12}, CursorLook::large},   {{0, 7}, CursorLook::large},
        {{7, 6}, CursorLook::large},    {{0x26, 7}, CursorLook::hidden}, {{0x20, 0}, CursorLook::hidden},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cursor_look(c.shape), c.look) << +c.shape.start << "," << +c.shape.end;
}
