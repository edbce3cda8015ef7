/*
 * Runs the lottery screens' building blocks: numbers to text and back, colour pairs to attribute
 * bytes, boxes, bars, cursor moves and keyboard entries. The plain conversions are checked from
 * tables of cases. The rest run on the fixture's headless screen, where keys must be queued before
 * the entry call that reads them; cells, cursor position and beep count are then read back.
 */
#include <gtest/gtest.h>

#include "lottery/elements.h"
#include "lotto_fixture.h"

using namespace lottery;
using lotto_test::LottoScreen;

TEST(NumberText, BlankOrSignShortestFormAndTrailingBlank) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {7, " 7 "},          {-2, "-2 "},           {2.5f, " 2.5 "},    {0, " 0 "},
        {-0.0f, " 0 "},      {42, " 42 "},          {100, " 100 "},     {0.1f, " 0.1 "},
        {-0.5f, "-0.5 "},    {1234567, " 1234567 "}, {123.4567f, " 123.4567 "},
        {1e7f, " 1E+07 "},   {12345678, " 1.234568E+07 "}, {0.000001f, " 1E-06 "},
        // Rounding to seven digits leaves zeros that the shortest form drops.
        {1.0000001f, " 1 "}, {100000.01f, " 100000 "}, {-2.0000002f, "-2 "},
        {10000001, " 1E+07 "},
    };
    for (const auto& c : cases) EXPECT_EQ(number_text(c.value), c.text) << c.value;
}

TEST(NumberText, ValueOfLeadingCharacters) {
    const struct {
        const char* text;
        float value;
        // True when the entire text reads as a number, not when the value is an integer: "2.5"
        // passes, while "5abc" and "1e" give the value of their leading part but fail. "1e999" is
        // held at the largest float and still passes.
        bool whole_number;
    } cases[] = {
        {"12", 12, true},   {" 5 ", 5, true},  {"5abc", 5, false}, {"abc", 0, false},
        {"", 0, false},     {"-3", -3, true},  {"2.5", 2.5f, true}, {"1e2", 100, true},
        {"1D2", 100, true}, {"00", 0, true},   {".5", 0.5f, true},  {"+4", 4, true},
        {"-", 0, false},    {"1e", 1, false},  {"1e999", 3.4028235e38f, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(value_of(c.text), c.value) << '"' << c.text << '"';
        EXPECT_EQ(is_number_text(c.text), c.whole_number) << '"' << c.text << '"';
    }
}

// The low four bits take the foreground modulo 16, the next three the background modulo 8, and a
// foreground of 16 or more sets the blink bit. So {31, 4} gives 0x80 + 0x40 + 0x0F = 0xCF.
TEST(ColourPairs, AttributeBytes) {
    EXPECT_EQ(attribute_of({3, 9}), 0x13);    // background 9 shows as 1
    EXPECT_EQ(attribute_of({31, 4}), 0xCF);   // blinking white on red
    EXPECT_EQ(attribute_of({16, 7}), 0xF0);   // blinking black on light grey
    EXPECT_EQ(attribute_of({15, 14}), 0x6F);  // background 14 shows as brown
    EXPECT_EQ(attribute_of({5, 11}), 0x35);
    EXPECT_EQ(attribute_of({14, 8}), 0x0E);
}

TEST_F(LottoScreen, FrameBoxFitsItsTextOnAllThreeRows) {
    // With 32 characters the frame spans columns 5 to 38. The row string counts from 0, so index 4
    // is column 5 and index 37 is column 38; the neighbours on both sides must stay blank.
    const std::string text(32, 'x');
    draw(FrameBox{2, 5, {7, 8}, {14, 8}, text});
    for (int r = 2; r <= 4; ++r) {
        EXPECT_EQ(row(r)[3], ' ') << r;
        EXPECT_NE(row(r)[4], ' ') << r;
        EXPECT_NE(row(r)[4 + 33], ' ') << r;
        EXPECT_EQ(row(r)[4 + 34], ' ') << r;
    }
    EXPECT_EQ(text_at(2, 5, 3), "\xC9\xCD\xCD");
    EXPECT_EQ(text_at(2, 38, 1), "\xBB");
    EXPECT_EQ(text_at(3, 5, 2), "\xBAx");
    EXPECT_EQ(text_at(3, 38, 1), "\xBA");
    EXPECT_EQ(text_at(4, 5, 1), "\xC8");
    EXPECT_EQ(text_at(4, 38, 1), "\xBC");
    EXPECT_EQ(attr_at(2, 5), 0x07u);
    EXPECT_EQ(attr_at(3, 5), 0x07u);
    EXPECT_EQ(attr_at(3, 6), 0x0Eu);
    EXPECT_EQ(platform::where_y(), 5);
    EXPECT_EQ(platform::where_x(), 1);
}

TEST_F(LottoScreen, BarLineLeavesTheCursorBehindIt) {
    // The text has 20 characters, so with its two bars it fills columns 50 to 71 and the cursor
    // stops at 72.
    draw(BarLine{22, 50, {6, 7}, {0, 7}, " DUW OP EEN TOETS ! "});
    EXPECT_EQ(text_at(22, 50, 22), "\xBA DUW OP EEN TOETS ! \xBA");
    EXPECT_EQ(attr_at(22, 50), 0x76u);
    EXPECT_EQ(attr_at(22, 51), 0x70u);
    EXPECT_EQ(platform::where_x(), 72);
    EXPECT_EQ(platform::where_y(), 22);
}

TEST_F(LottoScreen, ClearingUsesTheBackgroundAndLineEndsScroll) {
    set_colours(base_pair);
    clear_screen();
    EXPECT_EQ(attr_at(25, 80), 0x13u);
    // Ending a line on row 25 moves the screen up one row, so the text is found on row 24 while
    // the cursor stays on 25.
    locate(25, 1);
    write_text("bottom");
    line_end();
    EXPECT_EQ(text_at(24, 1, 6), "bottom");
    EXPECT_EQ(platform::where_y(), 25);
    locate(2.4, 9.6);  // nearest whole numbers
    EXPECT_EQ(platform::where_x(), 10);
    EXPECT_EQ(platform::where_y(), 2);
}

TEST_F(LottoScreen, NumericEntry) {
    type_lines({""});
    EXPECT_EQ(numeric_entry(" "), 0);
    EXPECT_EQ(platform::where_y(), 2);  // the entry ends its line

    // A text that is not a number is wiped with a beep and asked again.
    locate(5, 10);
    type_lines({"12ab", "-2.5"});
    EXPECT_EQ(numeric_entry("N? "), -2.5f);
    EXPECT_EQ(platform::headless_beeps(), 1);
    EXPECT_EQ(text_at(5, 10, 10), "N? -2.5   ");

    // Backspace takes typed characters back.
    locate(7, 1);
    press("19\b8");
    type_lines({""});
    EXPECT_EQ(numeric_entry(""), 18);
    EXPECT_EQ(text_at(7, 1, 3), "18 ");
}

TEST_F(LottoScreen, EntriesKeepOrTrimTheTypedText) {
    type_lines({"  a b  ", "  a b  "});
    EXPECT_EQ(line_entry("? "), "  a b  ");
    EXPECT_EQ(text_entry("? "), "a b");
    // Typing stops at the right edge instead of wrapping.
    locate(3, 75);
    // Columns 75 to 79 take five characters; column 80 stays blank.
    type_lines({"abcdefghij"});
    EXPECT_EQ(line_entry(""), "abcde");
    EXPECT_EQ(text_at(3, 75, 6), "abcde ");
}

TEST_F(LottoScreen, WaitKeyGivesOneCharacterText) {
    platform::headless_push_key(0x4800);  // Up: no character of any choice
    press("j");
    // The length is given because the text begins with a NUL, which would otherwise end it.
    EXPECT_EQ(wait_key(), std::string("\0\x48", 2));
    EXPECT_EQ(wait_key(), "j");
}
