#include "engine/geometry.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>

#include "engine/document.h"
#include "engine/settings.h"

namespace {

using engine::settings;

struct Expect {
    int lines, block, top, bottom, mode, columns, ll, lr, rl, rr;
};

void expect_geometry(const Expect& e) {
    const engine::PageGeometry& g = settings.geometry;
    EXPECT_EQ(g.lines, e.lines);
    EXPECT_EQ(g.block_lines, e.block);
    EXPECT_EQ(g.top_margin, e.top);
    EXPECT_EQ(g.bottom_margin, e.bottom);
    EXPECT_EQ(static_cast<int>(g.header_mode), e.mode);
    EXPECT_EQ(g.columns, e.columns);
    EXPECT_EQ(g.left_page_left_margin, e.ll);
    EXPECT_EQ(g.left_page_right_margin, e.lr);
    EXPECT_EQ(g.right_page_left_margin, e.rl);
    EXPECT_EQ(g.right_page_right_margin, e.rr);
}

::testing::AssertionResult invariants_hold() {
    const engine::PageGeometry& g = settings.geometry;
    const engine::PageLimits& L = engine::current_limits();
    const int left = g.left_page_left_margin + g.columns + g.left_page_right_margin;
    const int right = g.right_page_left_margin + g.columns + g.right_page_right_margin;
    const int length = g.top_margin + g.block_lines + g.bottom_margin;
    const int block = g.lines + (g.header_mode == engine::HeaderMode::header || g.header_mode == engine::HeaderMode::footer ? 2 : 0);
    if (left != L.page_width || right != L.page_width || length != L.page_length ||
        g.block_lines != block || g.columns < 20 || g.lines < 1 || static_cast<int>(g.header_mode) > 2)
        return ::testing::AssertionFailure()
               << "widths " << left << "/" << right << " of " << L.page_width << ", length "
               << length << " of " << L.page_length << ", lines " << int(g.lines) << " block "
               << int(g.block_lines) << " columns " << int(g.columns);
    return ::testing::AssertionSuccess();
}

bool analysed_kept_after(bool (*op)()) {
    engine::analysis.analysed = 1;
    op();
    return engine::analysis.analysed == 1;
}

class GeometryTest : public ::testing::Test {
protected:
    std::array<std::uint8_t, engine::dot_char_table_size> table{};
    std::array<std::uint8_t, engine::dot_char_table_size> stored{};

    void SetUp() override {
        std::mt19937 rng(7);
        for (auto& b : stored) b = static_cast<std::uint8_t>(rng());
        table = stored;
        engine::nine_pin_bit_order = true;
        engine::attach_dot_char_table(table.data());
        engine::apply_default_settings();
        engine::analysis.analysed = 1;
    }
    void TearDown() override { engine::attach_dot_char_table(nullptr); }
};

TEST_F(GeometryTest, DefaultsFillTheHpA4WidePage) {
    expect_geometry({55, 57, 0, 0, 1, 80, 5, 7, 7, 5});
    EXPECT_EQ(engine::current_limits().page_length, 57);
}

TEST_F(GeometryTest, PaperPrinterAndSpacingChangesRefitFromTheDefaults) {
    engine::set_paper(1);  // 86 columns, 58 lines: the outer margins give way first
    expect_geometry({55, 57, 0, 1, 1, 80, 0, 6, 6, 0});

    engine::apply_default_settings();
    engine::set_printer(1, 0);  // 101, 9, 60: outer margins refill to the standard first
    expect_geometry({55, 57, 0, 3, 1, 80, 9, 12, 12, 9});

    engine::apply_default_settings();
    engine::set_spacing(0);  // close spacing keeps the margins and adds lines
    expect_geometry({67, 69, 0, 0, 1, 80, 5, 7, 7, 5});
}

TEST_F(GeometryTest, FullPageFollowsPrinterAndPaperChanges) {
    engine::quick_maxxmax_close();
    expect_geometry({69, 69, 0, 0, 0, 92, 0, 0, 0, 0});
    engine::set_printer(1, 0);
    expect_geometry({68, 68, 0, 0, 0, 92, 9, 0, 0, 9});
    engine::set_paper(1);
    expect_geometry({68, 68, 0, 0, 0, 92, 3, 0, 0, 3});
    engine::set_printer(0, 0);
    expect_geometry({68, 68, 0, 2, 0, 86, 0, 0, 0, 0});
}

TEST_F(GeometryTest, HeaderTakesLinesOrMarginsAsThePageAllows) {
    engine::quick_80x57_wide();
    expect_geometry({57, 57, 0, 0, 0, 80, 5, 7, 7, 5});
    engine::analysis.analysed = 1;
    engine::format_header();
    expect_geometry({55, 57, 0, 0, 1, 80, 5, 7, 7, 5});
    EXPECT_EQ(engine::analysis.analysed, 0) << "the text lines changed";

    engine::set_lines(50, 3, 0);
    EXPECT_EQ(settings.geometry.bottom_margin, 4);
    engine::analysis.analysed = 1;
    engine::format_header();
    expect_geometry({50, 52, 3, 2, 1, 80, 5, 7, 7, 5});
    EXPECT_EQ(engine::analysis.analysed, 1) << "only the header mode changed";

    engine::set_lines(54, 2, 0);
    EXPECT_EQ(settings.geometry.bottom_margin, 1);
    engine::format_header();  // 2 + 56 + 1 > 57: the top margin gives way
    expect_geometry({54, 56, 0, 1, 1, 80, 5, 7, 7, 5});
}

TEST_F(GeometryTest, QuickPresetsOnHpA4) {
    struct Case {
        bool (*preset)();
        Expect result;
    };
    const Case cases[] = {
        {engine::quick_80x55_wide_header, {55, 57, 0, 0, 1, 80, 5, 7, 7, 5}},
        {engine::quick_80x57_wide, {57, 57, 0, 0, 0, 80, 5, 7, 7, 5}},
        {engine::quick_80x66_close_header, {66, 68, 0, 1, 1, 80, 5, 7, 7, 5}},
        {engine::quick_80x66_close, {66, 66, 0, 3, 0, 80, 5, 7, 7, 5}},
        {engine::quick_80xmax_close_header, {67, 69, 0, 0, 1, 80, 5, 7, 7, 5}},
        {engine::quick_80xmax_close, {69, 69, 0, 0, 0, 80, 5, 7, 7, 5}},
        {engine::quick_maxxmax_close_header, {67, 69, 0, 0, 1, 92, 0, 0, 0, 0}},
        {engine::quick_maxxmax_close, {69, 69, 0, 0, 0, 92, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        engine::quick_maxxmax_close();  // start away from the result
        engine::set_spacing(1);
        EXPECT_TRUE(c.preset()) << "presets keep the menu open";
        SCOPED_TRACE(&c - cases);
        expect_geometry(c.result);
    }
}

TEST_F(GeometryTest, FormatAndControlActions) {
    engine::set_columns(60, 10, 2);  // left 10/22, right 30/2
    expect_geometry({55, 57, 0, 0, 1, 60, 10, 22, 30, 2});
    EXPECT_TRUE(analysed_kept_after(engine::control_mirror_left_on_right));
    expect_geometry({55, 57, 0, 0, 1, 60, 10, 22, 22, 10});
    engine::set_columns(60, 10, 2);
    EXPECT_TRUE(analysed_kept_after(engine::control_mirror_right_on_left));
    expect_geometry({55, 57, 0, 0, 1, 60, 2, 30, 30, 2});
    engine::set_columns(60, 10, 2);
    EXPECT_TRUE(analysed_kept_after(engine::control_copy_left_to_right));
    expect_geometry({55, 57, 0, 0, 1, 60, 10, 22, 10, 22});
    engine::set_columns(60, 10, 2);
    EXPECT_TRUE(analysed_kept_after(engine::control_copy_right_to_left));
    expect_geometry({55, 57, 0, 0, 1, 60, 30, 2, 30, 2});
    EXPECT_FALSE(engine::control_exit());

    engine::format_footer();
    EXPECT_EQ(settings.geometry.header_mode, engine::HeaderMode::footer);
    engine::format_no_header();
    expect_geometry({55, 55, 0, 2, 0, 60, 30, 2, 30, 2});
    engine::format_close_spacing();
    EXPECT_EQ(settings.geometry.line_spacing, 0);
    engine::format_wide_spacing();
    EXPECT_EQ(settings.geometry.line_spacing, 1);
    EXPECT_TRUE(invariants_hold());
}

TEST_F(GeometryTest, RefusedAndRaisedArguments) {
    engine::set_columns(10, 5, 5);
    EXPECT_EQ(settings.geometry.columns, 20);
    engine::set_columns(80, -3, -1);
    expect_geometry({55, 57, 0, 0, 1, 80, 0, 12, 12, 0});

    const engine::PageGeometry before = settings.geometry;
    EXPECT_FALSE(engine::set_printer(3, 0));
    EXPECT_FALSE(engine::set_printer(0, 2));
    EXPECT_FALSE(engine::set_paper(2));
    EXPECT_FALSE(engine::set_spacing(2));
    EXPECT_EQ(std::memcmp(&before, &settings.geometry, sizeof before), 0);

    // Invalid lines load the whole default settings.
    struct Bad {
        int lines, top, mode;
    };
    for (const Bad b : {Bad{55, 0, 3}, Bad{0, 0, 1}, Bad{55, -1, 0}, Bad{55, 0, -1}}) {
        engine::set_tab_columns(4);
        engine::set_paper(1);
        EXPECT_FALSE(engine::set_lines(static_cast<std::int16_t>(b.lines),
                                       static_cast<std::int16_t>(b.top),
                                       static_cast<std::int16_t>(b.mode)));
        EXPECT_EQ(settings.tab_columns, 8);
        expect_geometry({55, 57, 0, 0, 1, 80, 5, 7, 7, 5});
    }
}

TEST_F(GeometryTest, OversizedRequestsAreFitted) {
    // Columns and an outer margin wider than the page, as a damaged file gives.
    engine::set_columns(250, 200, 0);
    EXPECT_TRUE(invariants_hold());
    EXPECT_EQ(settings.geometry.columns, 92);
    engine::set_columns(90, 20, 0);
    expect_geometry({55, 57, 0, 0, 1, 90, 2, 0, 2, 0});
    engine::set_lines(300, 250, 1);
    expect_geometry({55, 57, 0, 0, 1, 90, 2, 0, 2, 0});
}

TEST_F(GeometryTest, AnalysisIsDiscardedOnlyByRealChanges) {
    EXPECT_TRUE(analysed_kept_after([] { return engine::set_printer(0, 0); }));
    EXPECT_TRUE(analysed_kept_after([] { return engine::set_paper(0); }));
    EXPECT_TRUE(analysed_kept_after([] { return engine::set_spacing(1); }));
    EXPECT_TRUE(analysed_kept_after([] { return engine::set_lines(55, 0, 0); }));
    EXPECT_TRUE(analysed_kept_after([] { return engine::set_columns(80, 2, 8); }));
    EXPECT_FALSE(analysed_kept_after([] { return engine::set_printer(0, 1); }));
    EXPECT_FALSE(analysed_kept_after([] { return engine::set_paper(1); }));
    EXPECT_FALSE(analysed_kept_after([] { return engine::set_spacing(0); }));
    EXPECT_FALSE(analysed_kept_after([] { return engine::set_lines(40, 0, 0); }));
    EXPECT_FALSE(analysed_kept_after([] { return engine::set_columns(70, 2, 8); }));
}

TEST(BitOrder, ByteMapsAreInverseAndMoveTheRightBits) {
    struct Case {
        std::uint8_t pin24, pin9;
    };
    for (Case c : {Case{0x01, 0x01}, Case{0x02, 0x10}, Case{0x04, 0x02}, Case{0x08, 0x20},
                   Case{0x10, 0x04}, Case{0x20, 0x40}, Case{0x40, 0x08}, Case{0x80, 0x80},
                   Case{0xAA, 0xF0}, Case{0x55, 0x0F}}) {
        EXPECT_EQ(engine::to_nine_pin_order(c.pin24), c.pin9) << int(c.pin24);
        EXPECT_EQ(engine::to_24_pin_order(c.pin9), c.pin24) << int(c.pin9);
    }
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(engine::to_24_pin_order(engine::to_nine_pin_order(static_cast<std::uint8_t>(b))), b);
}

TEST_F(GeometryTest, CharacterTableFollowsThePrinter) {
    std::array<std::uint8_t, engine::dot_char_table_size> in24{};
    for (std::size_t i = 0; i < stored.size(); ++i) in24[i] = engine::to_24_pin_order(stored[i]);

    engine::set_printer(0, 0);  // already selected: nothing at all
    EXPECT_EQ(table, stored);
    engine::set_printer(1, 0);  // 9 pin while the table is in 9-pin order
    engine::set_printer(1, 0);
    EXPECT_EQ(table, stored);
    EXPECT_TRUE(engine::nine_pin_bit_order);

    engine::set_printer(0, 0);
    engine::set_printer(2, 0);
    EXPECT_EQ(table, in24);
    EXPECT_FALSE(engine::nine_pin_bit_order);
    engine::set_printer(1, 0);
    engine::set_printer(0, 0);
    EXPECT_EQ(table, stored);
    EXPECT_TRUE(engine::nine_pin_bit_order);
    engine::set_printer(2, 0);
    EXPECT_EQ(table, in24);
    engine::set_printer(0, 1);  // HP leaves the order alone
    EXPECT_EQ(table, in24);
}

TEST_F(GeometryTest, InvariantsHoldOverRandomSequences) {
    std::mt19937 rng(1234);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    bool (*const actions[])() = {
        engine::quick_80x55_wide_header, engine::quick_80x57_wide,
        engine::quick_80x66_close_header, engine::quick_80x66_close,
        engine::quick_80xmax_close_header, engine::quick_80xmax_close,
        engine::quick_maxxmax_close_header, engine::quick_maxxmax_close,
        engine::format_close_spacing, engine::format_wide_spacing, engine::format_header,
        engine::format_footer, engine::format_no_header, engine::control_mirror_left_on_right,
        engine::control_mirror_right_on_left, engine::control_copy_left_to_right,
        engine::control_copy_right_to_left,
    };
    for (int step = 0; step < 20000; ++step) {
        switch (pick(0, 5)) {
            case 0: engine::set_printer(static_cast<std::uint8_t>(pick(0, 2)),
                                        static_cast<std::uint8_t>(pick(0, 1))); break;
            case 1: engine::set_paper(static_cast<std::uint8_t>(pick(0, 1))); break;
            case 2: engine::set_spacing(static_cast<std::uint8_t>(pick(0, 1))); break;
            case 3: engine::set_lines(static_cast<std::int16_t>(pick(1, 120)),
                                      static_cast<std::int16_t>(pick(0, 80)),
                                      static_cast<std::int16_t>(pick(0, 2))); break;
            case 4: engine::set_columns(static_cast<std::int16_t>(pick(-5, 260)),
                                        static_cast<std::int16_t>(pick(-5, 120)),
                                        static_cast<std::int16_t>(pick(-5, 120))); break;
            default: actions[pick(0, static_cast<int>(std::size(actions)) - 1)](); break;
        }
        ASSERT_TRUE(invariants_hold()) << "after step " << step;
    }
}

}  // namespace
