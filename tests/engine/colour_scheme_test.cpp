// The colour scheme as the settings image holds it: 22 bytes in class order,
// and back.
#include "engine/colour_scheme.h"

#include <gtest/gtest.h>

namespace {

using engine::ColourSchemeBytes;

TEST(ColourScheme, BytesInClassOrder) {
    const ColourSchemeBytes defaults = {14, 1, 14, 1, 15, 3, 15, 3, 15, 4, 12,
                                        4,  15, 4, 15, 4, 15, 2, 0, 2, 0, 14};
    EXPECT_EQ(engine::scheme_bytes(engine::default_colour_scheme), defaults);

    ColourSchemeBytes distinct;
    for (std::size_t i = 0; i < distinct.size(); ++i) distinct[i] = static_cast<std::uint8_t>(i);
    const engine::ColourScheme s = engine::scheme_from_bytes(distinct);
    EXPECT_EQ(s.information.text.background, 5);
    EXPECT_EQ(s.warning.border.foreground, 14);
    EXPECT_EQ(s.help.border.background, 19);
    EXPECT_EQ(s.information_highlight, 20);
    EXPECT_EQ(s.menu_highlight, 21);
    EXPECT_EQ(engine::scheme_bytes(s), distinct);
}

TEST(ColourScheme, HighlightsAreJudgedOnTheirClassBackground) {
    engine::ColourScheme s = engine::default_colour_scheme;
    ASSERT_TRUE(engine::scheme_is_legible(s));
    s.information_highlight = 3;  // cyan on the cyan information background
    EXPECT_FALSE(engine::scheme_is_legible(s));
    s = engine::default_colour_scheme;
    s.menu_highlight = 4;  // red on the red menu background
    EXPECT_FALSE(engine::scheme_is_legible(s));
}

}  // namespace
