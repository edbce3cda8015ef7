#include "platform/keydecode.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "platform/keys.h"

using namespace platform;
using namespace platform::keydecode;

TEST(KeyDecode, KeyNamesGivePcCodes) {
    struct Case {
        const char* name;
        std::uint16_t code;
    };
    const Case cases[] = {
        {"KEY_BACKSPACE", 8},     {"KEY_F(1)", 0x3B00},   {"KEY_F(2)", 0x3C00}, {"KEY_F(4)", 0x3E00},
        {"KEY_F(10)", 0x4400},    {"KEY_HOME", 0x4700},   {"KEY_UP", 0x4800},   {"KEY_PPAGE", 0x4900},
        {"KEY_LEFT", 0x4B00},     {"KEY_RIGHT", 0x4D00},  {"KEY_END", 0x4F00},  {"KEY_DOWN", 0x5000},
        {"KEY_NPAGE", 0x5100},    {"KEY_IC", 0x5200},     {"KEY_DC", 0x5300},   {"kLFT5", 0x7300},
        {"kRIT5", 0x7400},        {"kUP5", 0x8D00},       {"kDN5", 0x9100},     {"kDC5", 0x9300},
        {"KEY_ENTER", 13},        {"KEY_SLEFT", 0x4B00},
        // Names without a PC key, and near misses, give nothing.
        {"KEY_F(13)", 0},         {"KEY_MOUSE", 0},       {"kUP", 0},           {"KEY_F(1", 0},
        {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(pc_code_for_key_name(c.name), c.code) << c.name;
}

TEST(KeyDecode, CharactersGiveTheirCodePageByte) {
    struct Case {
        char32_t ch;
        std::uint16_t code;
    };
    const Case cases[] = {
        {U'a', 'a'},      {U'Z', 'Z'},      {U'~', '~'},      {U' ', ' '},
        {U'\r', 13},      {U'\t', 9},       {3, 3},           {24, 24},     // raw: Ctrl+C, Ctrl+X
        {8, 8},           {0x7F, 8},        {0, 0x0300},                    // Backspace both ways; Ctrl+@
        {U'\u00E9', 0x82}, {U'\u2591', 0xB0}, {U'\u00A0', 0xFF}, {U'\u263A', 0x01}, {U'\u2302', 0x7F},
        {U'\u20AC', 0},   {U'\U0001F600', 0},                               // no such byte: dropped
    };
    for (const Case& c : cases) EXPECT_EQ(pc_code_for_character(c.ch), c.code) << std::hex << +c.ch;
}

namespace {

std::vector<std::uint16_t> decode(std::initializer_list<Input> inputs, bool* still_waiting = nullptr) {
    Decoder d;
    std::vector<std::uint16_t> out;
    for (Input in : inputs) {
        d.feed(in);
        while (d.has_code()) out.push_back(d.pop());
    }
    if (still_waiting) *still_waiting = d.wants_more();
    return out;
}

using Codes = std::vector<std::uint16_t>;

}  // namespace

TEST(KeyDecode, EscapeThenLetterIsAlt) {
    EXPECT_EQ(decode({character(27), character(U'f')}), Codes{0x2100});
    EXPECT_EQ(decode({character(27), character(U'F')}), Codes{0x2100});
    EXPECT_EQ(decode({character(27), character(U'z')}), Codes{0x2C00});
    EXPECT_EQ(decode({character(27), character(U'a')}), Codes{0x1E00});
    EXPECT_EQ(decode({character(27), character(U'q')}), Codes{0x1000});
    // Every letter has its own Alt code.
    for (char c = 'a'; c <= 'z'; ++c) {
        Codes got = decode({character(27), character(static_cast<char32_t>(c))});
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0], keys::alt_letter(c)) << c;
        EXPECT_EQ(got[0] & 0xFF, 0) << c;
    }
}

TEST(KeyDecode, EscapeWithoutLetter) {
    bool waiting = false;
    EXPECT_EQ(decode({character(27)}, &waiting), Codes{});
    EXPECT_TRUE(waiting);  // an Esc alone is not settled until what follows
    EXPECT_EQ(decode({character(27), nothing()}, &waiting), Codes{27});
    EXPECT_FALSE(waiting);
    EXPECT_EQ(decode({character(27), character(U'1')}), (Codes{27, '1'}));
    EXPECT_EQ(decode({character(27), key(keys::up)}), (Codes{27, 0x4800}));
    EXPECT_EQ(decode({character(27), character(U'\u00E9')}), (Codes{27, 0x82}));
    // A character whose low byte is a letter is no Alt key.
    EXPECT_EQ(decode({character(27), character(U'\u0141'), nothing()}), Codes{27});
    // Esc Esc: the second one waits again.
    EXPECT_EQ(decode({character(27), character(27), nothing()}), (Codes{27, 27}));
    EXPECT_EQ(decode({character(27), character(27), character(U'x')}), (Codes{27, 0x2D00}));
}

TEST(KeyDecode, KeysAndCharactersInARow) {
    EXPECT_EQ(decode({key(keys::f1), character(U'a'), key(keys::ctrl_del), character(U'\r')}),
              (Codes{0x3B00, 'a', 0x9300, 13}));
    // Keys without a PC code and unmappable characters are skipped, and an
    // empty report yields nothing.
    EXPECT_EQ(decode({key(0), character(U'\u20AC'), nothing(), character(U'b')}), Codes{'b'});
    // A program that refuses such a character aloud learns of it.
    report_foreign_characters(true);
    EXPECT_EQ(decode({character(U'\u00F8'), key(0), character(U'\U0001F600'), character(U'\u00E9')}),
              (Codes{keys::foreign_character, keys::foreign_character, 0x82}));
    report_foreign_characters(false);
}
