#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"

using namespace platform;

TEST(Cp437Lookalikes, EachCharacterShowsAsItsNearestByte) {
    struct Case {
        char32_t u;
        unsigned char byte;
    };
    const Case cases[] = {
        {U'A', 'A'}, {U'\x01', 0x01}, {U'\x1a', 0x1a}, {U'\x7f', 0x7f},  // bytes of the text
        {U'\u00E9', 0x82}, {U'\u00DF', 0xE1}, {U'\u1E9E', 0xE1}, {U'\u2219', 0xF9},
        {U'\u2554', 0xC9},
        {U'\u201C', '"'}, {U'\u201D', '"'}, {U'\u201E', '"'}, {U'\u201F', '"'}, {U'\u2033', '"'},
        {U'\u2018', '\''}, {U'\u2019', '\''}, {U'\u201A', '\''}, {U'\u2032', '\''},
        {U'\u2010', '-'}, {U'\u2011', '-'}, {U'\u2013', '-'}, {U'\u2014', '-'}, {U'\u2212', '-'},
        {U'\u2022', 0xF9}, {U'\u00D7', 'x'}, {U'\u2026', '.'},
        // Letters with accents the code page lacks: the nearest form it has.
        {U'\u0101', 'a'}, {U'\u0142', 'l'}, {U'\u0160', 'S'}, {U'\u01D6', 0x81}, {U'\u1EA5', 0x83},
        {U'\u1EBF', 0x88}, {U'\u0390', '?'},
        // Compatibility forms: a wide letter, an en space, the ohm sign.
        {U'\uFF21', 'A'}, {U'\u2002', ' '}, {U'\u2126', 0xEA}, {U'\u00B3', '3'},
        // The code page's own FFh.
        {U'\u00A0', 0xFF},
        // What nothing looks like; a sign with a negating stroke is not
        // the sign; pictures the code page has only among its control bytes.
        {U'\u20AC', '?'}, {U'\u00A9', '?'}, {U'\u0416', '?'}, {U'\u4E2D', '?'},
        {U'\U0001F600', '?'},
        {U'\u0085', '?'}, {U'\u2260', '?'}, {U'\u2249', '?'}, {U'\u263A', '?'}, {U'\u2665', '?'},
        {U'\u266A', '?'}, {U'\u2192', '?'}, {U'\u2190', '?'}, {U'\u00B6', '?'}, {U'\u00A7', '?'},
        {U'\u0301', '?'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cp437_lookalike(c.u), c.byte) << std::hex << static_cast<unsigned>(c.u);
        unsigned char run = 0;
        cp437_lookalikes(&c.u, 1, &run);
        EXPECT_EQ(run, c.byte) << std::hex << static_cast<unsigned>(c.u);
    }
}

TEST(Cp437Lookalikes, NoCharacterBecomesAControlByteAndEveryByteStaysItself) {
    for (char32_t u = 0x80; u < 0x30000; ++u) {
        const unsigned char b = cp437_lookalike(u);
        ASSERT_TRUE(b >= 0x20 && b != 0x7F) << std::hex << static_cast<unsigned>(u);
    }
    // A code page 437 document's bytes, read as characters, print as they were.
    for (int b = 0; b < 256; ++b) EXPECT_EQ(cp437_lookalike(cp437_text_chars[b]), b) << b;
}

// Runs of every length and mix, ASCII and not, in blocks and across them.
TEST(Cp437Lookalikes, ARunIsEachOfItsCharacters) {
    const char32_t mix[] = {U'a', U'\u201C', U'\x01', U'\u00E9',
                            U'\u4E2D', U'~', U'\U0001F600', U'\u00A0'};
    std::u32string text;
    for (std::size_t k = 0; k < 300; ++k) text.push_back(k % 23 < 17 ? U'a' + k % 26 : mix[k % 8]);
    for (std::size_t from = 0; from < 20; ++from)
        for (std::size_t n = 0; from + n <= text.size(); n += 1 + n / 8) {
            std::string run(n, '.'), one;
            cp437_lookalikes(text.data() + from, n, reinterpret_cast<unsigned char*>(run.data()));
            for (std::size_t i = 0; i < n; ++i)
                one.push_back(static_cast<char>(cp437_lookalike(text[from + i])));
            ASSERT_EQ(run, one) << from << " " << n;
        }
}

TEST(ComposeAccent, ABaseAndAMarkMakeTheComposedCharacter) {
    struct Case {
        char32_t base, mark, composed;
    };
    const Case cases[] = {
        {U'e', U'\u0301', U'\u00E9'}, {U'\u00EA', U'\u0301', U'\u1EBF'},
        {U'A', U'\u030A', U'\u00C5'},
        {U'\u0418', U'\u0306', U'\u0419'}, {U'=', U'\u0338', U'\u2260'}, {U'q', U'\u0303', 0},
        {U'\u00E9', U'\u0301', 0}, {U'e', U'e', 0}, {U'\U0001F600', U'\u0301', 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(compose_accent(c.base, c.mark), c.composed)
            << std::hex << static_cast<unsigned>(c.base);
    EXPECT_TRUE(may_begin_accent(0xCC));   // U+0300 to U+033F
    EXPECT_FALSE(may_begin_accent(0xC3));  // Latin-1 letters
    EXPECT_FALSE(may_begin_accent('e'));
}

