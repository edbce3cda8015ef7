#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"

using namespace platform;

TEST(Utf8Decode, AcceptsShortestFormsAndRefusesTheRest) {
    struct Case {
        std::string bytes;
        int length;
        char32_t value;
    };
    const Case cases[] = {
        {"A", 1, U'A'},
        {"\xC3\xA9", 2, U'\u00E9'},
        {"\xE2\x95\x94", 3, U'\u2554'},
        {"\xF0\x9F\x98\x80", 4, U'\U0001F600'},
        {"\xC0\xAF", 0, 0},          // overlong '/'
        {"\xE0\x80\xAF", 0, 0},      // overlong, three bytes
        {"\xED\xA0\x80", 0, 0},      // a surrogate
        {"\xF4\x90\x80\x80", 0, 0},  // past U+10FFFF
        {"\xC3", 0, 0},              // cut short
        {"\x80", 0, 0},              // a lone continuation byte
    };
    for (const auto& c : cases) {
        char32_t u = 0;
        const auto* p = reinterpret_cast<const unsigned char*>(c.bytes.data());
        EXPECT_EQ(decode_utf8(p, c.bytes.size(), u), c.length) << c.bytes;
        if (c.length) {
            EXPECT_EQ(u, c.value) << c.bytes;
        }
    }
}

TEST(HostNames, RoundTripBetweenUtf8AndCodePage437) {
    EXPECT_EQ(host_name_to_cp437("r\xC3\xA9sum\xC3\xA9.txt"), "r\x82sum\x82.txt");
    EXPECT_EQ(cp437_name_to_host("\x82-\x81"), "\xC3\xA9-\xC3\xBC");
    EXPECT_EQ(host_name_to_cp437(cp437_name_to_host("utf\x82.888")), "utf\x82.888");
    // A character code page 437 lacks, and a name that is no UTF-8 at all.
    EXPECT_EQ(host_name_to_cp437("\xE2\x82\xAC.txt"), "?.txt");
    EXPECT_EQ(host_name_to_cp437("raw\x82"), "raw\x82");
}
