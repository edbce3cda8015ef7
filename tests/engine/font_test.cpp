#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/font8x14.h"
#include "engine/geometry.h"
#include "engine/settings.h"

namespace {

using Glyph = std::array<std::uint8_t, 14>;

Glyph drawn(int code) {
    Glyph g;
    std::copy_n(engine::drawn_glyphs.begin() + 14 * code, 14, g.begin());
    return g;
}

Glyph nine_pin(const Glyph& g) {
    Glyph out;
    std::transform(g.begin(), g.end(), out.begin(), engine::to_nine_pin_order);
    return out;
}

// Dot (row from the bottom, column from the left) of a glyph as drawn.
bool dot(int code, int row, int column) {
    return (engine::drawn_glyphs[14 * code + row] >> (7 - column)) & 1;
}

std::vector<int> rows_with_dot_in_column(int code, int column) {
    std::vector<int> rows;
    for (int r = 0; r < 14; ++r)
        if (dot(code, r, column)) rows.push_back(r);
    return rows;
}

std::vector<int> columns_with_dot_in_row(int code, int row) {
    std::vector<int> columns;
    for (int c = 0; c < 8; ++c)
        if (dot(code, row, c)) columns.push_back(c);
    return columns;
}

TEST(DotFont, SampleGlyphsInBothBitOrders) {
    struct Case {
        int code;
        Glyph pin24, pin9;
    };
    const Case cases[] = {
        {0x41,
         {0, 0, 0, 0, 0, 0x42, 0x42, 0x42, 0x7e, 0x42, 0x42, 0x42, 0x3c, 0},
         {0, 0, 0, 0, 0, 0x18, 0x18, 0x18, 0x7e, 0x18, 0x18, 0x18, 0x66, 0}},
        {0x4c,
         {0, 0, 0, 0, 0, 0x7e, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0},
         {0, 0, 0, 0, 0, 0x7e, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0}},
        {0xc4, {0, 0, 0, 0, 0, 0, 0, 0xfe, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0xfe, 0, 0, 0, 0, 0, 0}},
        {0xb3,
         {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10},
         {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(drawn(c.code), c.pin24) << std::hex << c.code;
        EXPECT_EQ(nine_pin(drawn(c.code)), c.pin9) << std::hex << c.code;
    }
}

TEST(DotFont, BlankCodesAreEmptyAndEveryOtherPrintableHasDots) {
    for (int code = 0; code < 256; ++code) {
        const Glyph g = drawn(code);
        const bool empty = std::all_of(g.begin(), g.end(), [](std::uint8_t b) { return b == 0; });
        EXPECT_EQ(empty, code == 0x00 || code == 0x20 || code == 0xff) << std::hex << code;
    }
}

// Letters stand on the baseline (row 5); capitals reach row 12, and only the
// descending letters go below the baseline, down to row 2.
TEST(DotFont, LettersShareBaselineAndHeights) {
    auto lowest = [](int code) {
        for (int r = 0; r < 14; ++r)
            if (engine::drawn_glyphs[14 * code + r]) return r;
        return -1;
    };
    auto highest = [](int code) {
        for (int r = 13; r >= 0; --r)
            if (engine::drawn_glyphs[14 * code + r]) return r;
        return -1;
    };
    const std::string descending = "gjpqy";
    for (int c = 'A'; c <= 'Z'; ++c) {
        EXPECT_EQ(lowest(c), 5) << char(c);
        EXPECT_EQ(highest(c), 12) << char(c);
    }
    for (int c = 'a'; c <= 'z'; ++c) {
        const bool down = descending.find(char(c)) != std::string::npos;
        EXPECT_EQ(lowest(c), down ? 2 : 5) << char(c);
        EXPECT_GE(highest(c), 10) << char(c);
    }
    for (int c = '0'; c <= '9'; ++c) {
        EXPECT_EQ(lowest(c), 5) << char(c);
        EXPECT_EQ(highest(c), 12) << char(c);
    }
}

// Up, down, left, right: 0 none, 1 single, 2 double line.
struct Arms {
    int code, up, down, left, right;
};
constexpr Arms line_glyphs[] = {
    {0xb3, 1, 1, 0, 0}, {0xb4, 1, 1, 1, 0}, {0xb5, 1, 1, 2, 0}, {0xb6, 2, 2, 1, 0},
    {0xb7, 0, 2, 1, 0}, {0xb8, 0, 1, 2, 0}, {0xb9, 2, 2, 2, 0}, {0xba, 2, 2, 0, 0},
    {0xbb, 0, 2, 2, 0}, {0xbc, 2, 0, 2, 0}, {0xbd, 2, 0, 1, 0}, {0xbe, 1, 0, 2, 0},
    {0xbf, 0, 1, 1, 0}, {0xc0, 1, 0, 0, 1}, {0xc1, 1, 0, 1, 1}, {0xc2, 0, 1, 1, 1},
    {0xc3, 1, 1, 0, 1}, {0xc4, 0, 0, 1, 1}, {0xc5, 1, 1, 1, 1}, {0xc6, 1, 1, 0, 2},
    {0xc7, 2, 2, 0, 1}, {0xc8, 2, 0, 0, 2}, {0xc9, 0, 2, 0, 2}, {0xca, 2, 0, 2, 2},
    {0xcb, 0, 2, 2, 2}, {0xcc, 2, 2, 0, 2}, {0xcd, 0, 0, 2, 2}, {0xce, 2, 2, 2, 2},
    {0xcf, 1, 0, 2, 2}, {0xd0, 2, 0, 1, 1}, {0xd1, 0, 1, 2, 2}, {0xd2, 0, 2, 1, 1},
    {0xd3, 2, 0, 0, 1}, {0xd4, 1, 0, 0, 2}, {0xd5, 0, 1, 0, 2}, {0xd6, 0, 2, 0, 1},
    {0xd7, 2, 2, 1, 1}, {0xd8, 1, 1, 2, 2}, {0xd9, 1, 0, 1, 0}, {0xda, 0, 1, 0, 1},
};

// Where a line crosses the glyph's edge: vertical lines at the top and bottom
// rows, horizontal ones at the edge columns 0 and 6 (column 7 is the gap).
std::vector<int> vertical_crossing(int kind) {
    if (kind == 1) return {3};
    if (kind == 2) return {2, 4};
    return {};
}
std::vector<int> horizontal_crossing(int kind) {
    if (kind == 1) return {7};
    if (kind == 2) return {6, 8};
    return {};
}

TEST(DotFont, LineDrawingMeetsItsNeighboursAtEveryEdge) {
    for (const Arms& a : line_glyphs) {
        SCOPED_TRACE(testing::Message() << std::hex << a.code);
        EXPECT_EQ(columns_with_dot_in_row(a.code, 13), vertical_crossing(a.up));
        EXPECT_EQ(columns_with_dot_in_row(a.code, 0), vertical_crossing(a.down));
        EXPECT_EQ(rows_with_dot_in_column(a.code, 0), horizontal_crossing(a.left));
        EXPECT_EQ(rows_with_dot_in_column(a.code, 6), horizontal_crossing(a.right));
        EXPECT_TRUE(rows_with_dot_in_column(a.code, 7).empty());
    }
}

// Each arm runs unbroken from its edge to where the arms meet, so a corner or
// a tee is closed and a run of them prints as one line.
TEST(DotFont, LineDrawingArmsAreUnbroken) {
    for (const Arms& a : line_glyphs) {
        SCOPED_TRACE(testing::Message() << std::hex << a.code);
        for (int column : vertical_crossing(a.up))
            for (int r = 13; r >= 9; --r) EXPECT_TRUE(dot(a.code, r, column)) << r;
        for (int column : vertical_crossing(a.down))
            for (int r = 0; r <= 5; ++r) EXPECT_TRUE(dot(a.code, r, column)) << r;
        for (int row : horizontal_crossing(a.left))
            for (int c = 0; c <= 1; ++c) EXPECT_TRUE(dot(a.code, row, c)) << c;
        for (int row : horizontal_crossing(a.right))
            for (int c = 5; c <= 6; ++c) EXPECT_TRUE(dot(a.code, row, c)) << c;
    }
    // The plain lines cross the whole glyph.
    EXPECT_EQ(columns_with_dot_in_row(0xc4, 7), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(rows_with_dot_in_column(0xcd, 3), (std::vector<int>{6, 8}));
    EXPECT_EQ(rows_with_dot_in_column(0xb3, 3).size(), 14u);
    EXPECT_EQ(columns_with_dot_in_row(0xba, 6), (std::vector<int>{2, 4}));
    // Corners turn where the lines cross the middle: the corner dot is set.
    EXPECT_TRUE(dot(0xda, 7, 3));
    EXPECT_TRUE(dot(0xd9, 7, 3));
    EXPECT_TRUE(dot(0xc9, 8, 2));
    EXPECT_TRUE(dot(0xc9, 6, 4));
    EXPECT_TRUE(dot(0xbc, 6, 2));
    EXPECT_TRUE(dot(0xbc, 8, 4));
}

TEST(DotFont, BlocksAndShadesFillTheirCells) {
    for (int r = 0; r < 14; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(drawn(0xdb)[r], 0xff);
        EXPECT_EQ(drawn(0xdc)[r], r < 7 ? 0xff : 0x00);
        EXPECT_EQ(drawn(0xdf)[r], r < 7 ? 0x00 : 0xff);
        EXPECT_EQ(drawn(0xdd)[r], 0xf0);
        EXPECT_EQ(drawn(0xde)[r], 0x0f);
    }
    // Shades get darker and repeat every two rows, so stacked ones tile.
    int previous = 0;
    for (int code : {0xb0, 0xb1, 0xb2}) {
        SCOPED_TRACE(code);
        const Glyph g = drawn(code);
        int dots = 0;
        for (int r = 0; r < 14; ++r) {
            EXPECT_NE(g[r], 0);
            EXPECT_EQ(g[r], g[r % 2]);
            dots += __builtin_popcount(g[r]);
        }
        EXPECT_GT(dots, previous);
        previous = dots;
    }
}

// The 24-pin printers take the glyphs as drawn; the 9-pin ones each byte's
// bits in their own order.
TEST(DotFont, EachPinCountHasItsBitOrder) {
    const auto& nine = engine::dot_font(9);
    const auto& twenty_four = engine::dot_font(24);
    EXPECT_EQ(twenty_four, engine::drawn_glyphs);
    for (std::size_t i = 0; i < nine.size(); ++i)
        ASSERT_EQ(nine[i], engine::to_nine_pin_order(engine::drawn_glyphs[i])) << i;
}

}  // namespace
