/*
 * Changes a job's page settings through the engine's setters, presets and menu actions, and checks
 * the page geometry that results. The tests compare all ten figures after a call, or check that
 * margins, text and header lines still add up to the page limits in force. A second thread is the
 * analysed flag, which must survive a change that leaves the text layout alone and be cleared by
 * one that alters it. Settings build up within a test, so the order of calls matters: each
 * expected row starts from the geometry the previous call left. The byte maps between the two
 * printer bit orders are tested separately.
 */
#include "engine/geometry.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>

#include "engine/document.h"
#include "engine/job.h"
#include "engine/settings.h"

namespace {

// Margins run left to right across the open booklet, so ll and rr are the outer ones and lr and rl
// meet at the fold. A mode of 0 is no header and 1 is a header; block is the text lines plus the
// two that a header or footer takes.
struct Expect {
    int lines, block, top, bottom, mode, columns, ll, lr, rl, rr;
};

void expect_geometry(const engine::Job& job, const Expect& e) {
    const engine::PageGeometry& g = job.settings.geometry;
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

::testing::AssertionResult invariants_hold(const engine::Job& job) {
    const engine::PageGeometry& g = job.settings.geometry;
    // The limits depend on the geometry itself, as close spacing fits more lines on the same
    // paper, so they must be fetched after the change under test.
    const engine::PageLimits& L = engine::current_limits(g);
    const int left = g.left_page_left_margin + g.columns + g.left_page_right_margin;
    const int right = g.right_page_left_margin + g.columns + g.right_page_right_margin;
    const int length = g.top_margin + g.block_lines + g.bottom_margin;
    const int block = g.lines + (g.header_mode == engine::HeaderMode::header || g.header_mode == engine::HeaderMode::footer ? 2 : 0);
    // The sums must equal the limits exactly, not merely stay within them: whatever the text
    // leaves over has to be found in the margins. The defaults give 5 + 80 + 7 = 92 across and 0 +
    // 57 + 0 = 57 down.
    if (left != L.page_width || right != L.page_width || length != L.page_length ||
        g.block_lines != block || g.columns < 20 || g.lines < 1 || static_cast<int>(g.header_mode) > 2)
        return ::testing::AssertionFailure()
               << "widths " << left << "/" << right << " of " << L.page_width << ", length "
               << length << " of " << L.page_length << ", lines " << int(g.lines) << " block "
               << int(g.block_lines) << " columns " << int(g.columns);
    return ::testing::AssertionSuccess();
}

// Sets the flag afresh before running op, so an earlier call that cleared it can't affect the
// answer. The settings themselves stay changed afterwards, and the result of op is ignored.
template <class Op>
bool analysed_kept_after(engine::Job& job, Op op) {
    job.document.analysis.analysed = 1;
    op(job);
    return job.document.analysis.analysed == 1;
}

class GeometryTest : public ::testing::Test {
protected:
    engine::Job job;

    // A new job is marked as analysed, so that a test can see the mark being removed.
    void SetUp() override { job.document.analysis.analysed = 1; }
};

TEST_F(GeometryTest, DefaultsFillTheHpA4WidePage) {
    expect_geometry(job, {55, 57, 0, 0, 1, 80, 5, 7, 7, 5});
    EXPECT_EQ(engine::current_limits(job.settings.geometry).page_length, 57);
}

TEST_F(GeometryTest, PaperPrinterAndSpacingChangesRefitFromTheDefaults) {
    // The width falls from 92 to 86, so 6 columns must go: 5 come from the outer margin and the
    // last one from the inner, 7 to 6. The extra line goes to the bottom margin.
    engine::set_paper(job, 1);  // 86 columns, 58 lines: the outer margins give way first
    expect_geometry(job, {55, 57, 0, 1, 1, 80, 0, 6, 6, 0});

    // Going back to the defaults keeps the paper change out of the printer figures, which would
    // otherwise start from margins already cut.
    engine::apply_default_settings(job);
    // Of the 101 columns 80 are text, leaving 21: the outer margin rises to its standard 9 and the
    // inner takes the other 12.
    engine::set_printer(job, 1, 0);  // 101, 9, 60: outer margins refill to the standard first
    expect_geometry(job, {55, 57, 0, 3, 1, 80, 9, 12, 12, 9});

    engine::apply_default_settings(job);
    engine::set_spacing(job, 0);  // close spacing keeps the margins and adds lines
    expect_geometry(job, {67, 69, 0, 0, 1, 80, 5, 7, 7, 5});
}

TEST_F(GeometryTest, FullPageFollowsPrinterAndPaperChanges) {
    // With no margins to give way, the text itself is cut when the page shrinks, and it doesn't
    // grow back when the page grows again. The page length goes 69, 68, 68, 70 here, yet the lines
    // stay at 68 and the last 2 become bottom margin.
    engine::quick_maxxmax_close(job);
    expect_geometry(job, {69, 69, 0, 0, 0, 92, 0, 0, 0, 0});
    engine::set_printer(job, 1, 0);
    expect_geometry(job, {68, 68, 0, 0, 0, 92, 9, 0, 0, 9});
    engine::set_paper(job, 1);
    expect_geometry(job, {68, 68, 0, 0, 0, 92, 3, 0, 0, 3});
    // The page is now 86 wide, so after the outer margin of 3 is used up the columns drop from 92
    // to 86.
    engine::set_printer(job, 0, 0);
    expect_geometry(job, {68, 68, 0, 2, 0, 86, 0, 0, 0, 0});
}

TEST_F(GeometryTest, HeaderTakesLinesOrMarginsAsThePageAllows) {
    engine::quick_80x57_wide(job);
    expect_geometry(job, {57, 57, 0, 0, 0, 80, 5, 7, 7, 5});
    job.document.analysis.analysed = 1;
    // Both vertical margins are 0, so the header's two lines come out of the text, 57 to 55, and
    // the analysis no longer fits.
    engine::format_header(job);
    expect_geometry(job, {55, 57, 0, 0, 1, 80, 5, 7, 7, 5});
    EXPECT_EQ(job.document.analysis.analysed, 0) << "the text lines changed";

    // The bottom margin is what remains: 57 - 3 - 50 = 4. That is room enough for the header,
    // which takes 2 of it and leaves the text lines alone.
    engine::set_lines(job, 50, 3, 0);
    EXPECT_EQ(job.settings.geometry.bottom_margin, 4);
    job.document.analysis.analysed = 1;
    engine::format_header(job);
    expect_geometry(job, {50, 52, 3, 2, 1, 80, 5, 7, 7, 5});
    EXPECT_EQ(job.document.analysis.analysed, 1) << "only the header mode changed";

    engine::set_lines(job, 54, 2, 0);
    EXPECT_EQ(job.settings.geometry.bottom_margin, 1);
    // The bottom margin stays at 1 and the top one drops from 2 to 0, giving 0 + 56 + 1 = 57.
    engine::format_header(job);  // 2 + 56 + 1 > 57: the top margin gives way
    expect_geometry(job, {54, 56, 0, 1, 1, 80, 5, 7, 7, 5});
}

TEST_F(GeometryTest, QuickPresetsOnHpA4) {
    struct Case {
        bool (*preset)(engine::Job&);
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
        engine::quick_maxxmax_close(job);  // start away from the result
        // Wide spacing and full width differ from what many presets produce, so a preset that
        // failed to set its own spacing or margins would show up.
        engine::set_spacing(job, 1);
        EXPECT_TRUE(c.preset(job)) << "presets keep the menu open";
        SCOPED_TRACE(&c - cases);
        expect_geometry(job, c.result);
    }
}

TEST_F(GeometryTest, FormatAndControlActions) {
    // The two margins given are the outer ones; the inner ones are worked out from the width of
    // 92, as 92 - 60 - 10 = 22 and 92 - 60 - 2 = 30.
    engine::set_columns(job, 60, 10, 2);  // left 10/22, right 30/2
    expect_geometry(job, {55, 57, 0, 0, 1, 60, 10, 22, 30, 2});
    // Mirroring swaps the pair, so outer stays outer (10/22 becomes 22/10), while copying further
    // down keeps left as left (10/22 stays 10/22). The columns don't change, so the analysis is
    // kept.
    EXPECT_TRUE(analysed_kept_after(job, engine::control_mirror_left_on_right));
    expect_geometry(job, {55, 57, 0, 0, 1, 60, 10, 22, 22, 10});
    engine::set_columns(job, 60, 10, 2);
    EXPECT_TRUE(analysed_kept_after(job, engine::control_mirror_right_on_left));
    expect_geometry(job, {55, 57, 0, 0, 1, 60, 2, 30, 30, 2});
    engine::set_columns(job, 60, 10, 2);
    EXPECT_TRUE(analysed_kept_after(job, engine::control_copy_left_to_right));
    expect_geometry(job, {55, 57, 0, 0, 1, 60, 10, 22, 10, 22});
    engine::set_columns(job, 60, 10, 2);
    EXPECT_TRUE(analysed_kept_after(job, engine::control_copy_right_to_left));
    expect_geometry(job, {55, 57, 0, 0, 1, 60, 30, 2, 30, 2});
    EXPECT_FALSE(engine::control_exit(job));

    engine::format_footer(job);
    EXPECT_EQ(job.settings.geometry.header_mode, engine::HeaderMode::footer);
    // The two lines set free go to the bottom margin; the text stays at 55 lines rather than
    // growing to 57.
    engine::format_no_header(job);
    expect_geometry(job, {55, 55, 0, 2, 0, 60, 30, 2, 30, 2});
    engine::format_close_spacing(job);
    EXPECT_EQ(job.settings.geometry.line_spacing, 0);
    engine::format_wide_spacing(job);
    EXPECT_EQ(job.settings.geometry.line_spacing, 1);
    EXPECT_TRUE(invariants_hold(job));
}

TEST_F(GeometryTest, RefusedAndRaisedArguments) {
    // Too few columns are raised to the minimum of 20, and negative margins to 0, instead of being
    // refused.
    engine::set_columns(job, 10, 5, 5);
    EXPECT_EQ(job.settings.geometry.columns, 20);
    engine::set_columns(job, 80, -3, -1);
    expect_geometry(job, {55, 57, 0, 0, 1, 80, 0, 12, 12, 0});

    const engine::PageGeometry before = job.settings.geometry;
    EXPECT_FALSE(engine::set_printer(job, 3, 0));
    EXPECT_FALSE(engine::set_printer(job, 0, 2));
    EXPECT_FALSE(engine::set_paper(job, 2));
    EXPECT_FALSE(engine::set_spacing(job, 2));
    // Comparing the raw bytes covers the whole geometry, so a refused call may not leave even one
    // field altered.
    EXPECT_EQ(std::memcmp(&before, &job.settings.geometry, sizeof before), 0);

    // Invalid lines load the whole default settings.
    struct Bad {
        int lines, top, mode;
    };
    for (const Bad b : {Bad{55, 0, 3}, Bad{0, 0, 1}, Bad{55, -1, 0}, Bad{55, 0, -1}}) {
        // Tabs and paper are moved off their defaults first; finding 8 and the 92-column page
        // afterwards shows that everything was reloaded, not just the lines.
        engine::set_tab_columns(job, 4);
        engine::set_paper(job, 1);
        EXPECT_FALSE(engine::set_lines(job, static_cast<std::int16_t>(b.lines),
                                       static_cast<std::int16_t>(b.top),
                                       static_cast<std::int16_t>(b.mode)));
        EXPECT_EQ(job.settings.tab_columns, 8);
        expect_geometry(job, {55, 57, 0, 0, 1, 80, 5, 7, 7, 5});
    }
}

TEST_F(GeometryTest, OversizedRequestsAreFitted) {
    // Columns and an outer margin wider than the page, as a damaged file gives.
    engine::set_columns(job, 250, 200, 0);
    // Columns are cut to the page width before the margins are fitted, so 250 becomes 92 and
    // nothing remains for the outer margin of 200.
    EXPECT_TRUE(invariants_hold(job));
    EXPECT_EQ(job.settings.geometry.columns, 92);
    // Only 2 columns are left beside the text, so the left page's outer margin of 20 shrinks to 2.
    // The right page asked for 0 outside, so its 2 go inside.
    engine::set_columns(job, 90, 20, 0);
    expect_geometry(job, {55, 57, 0, 0, 1, 90, 2, 0, 2, 0});
    // The lines are cut to 55 to leave room for the header's two, and the top margin of 250 falls
    // to 0.
    engine::set_lines(job, 300, 250, 1);
    expect_geometry(job, {55, 57, 0, 0, 1, 90, 2, 0, 2, 0});
}

TEST_F(GeometryTest, AnalysisIsDiscardedOnlyByRealChanges) {
    EXPECT_TRUE(analysed_kept_after(job, [](engine::Job& j) { return engine::set_printer(j, 0, 0); }));
    EXPECT_TRUE(analysed_kept_after(job, [](engine::Job& j) { return engine::set_paper(j, 0); }));
    EXPECT_TRUE(analysed_kept_after(job, [](engine::Job& j) { return engine::set_spacing(j, 1); }));
    // The header goes but the 55 text lines stay, and the next call moves margins around the same
    // 80 columns; neither changes how the text falls on pages.
    EXPECT_TRUE(analysed_kept_after(job, [](engine::Job& j) { return engine::set_lines(j, 55, 0, 0); }));
    EXPECT_TRUE(analysed_kept_after(job, [](engine::Job& j) { return engine::set_columns(j, 80, 2, 8); }));
    EXPECT_FALSE(analysed_kept_after(job, [](engine::Job& j) { return engine::set_printer(j, 0, 1); }));
    EXPECT_FALSE(analysed_kept_after(job, [](engine::Job& j) { return engine::set_paper(j, 1); }));
    EXPECT_FALSE(analysed_kept_after(job, [](engine::Job& j) { return engine::set_spacing(j, 0); }));
    EXPECT_FALSE(analysed_kept_after(job, [](engine::Job& j) { return engine::set_lines(j, 40, 0, 0); }));
    EXPECT_FALSE(analysed_kept_after(job, [](engine::Job& j) { return engine::set_columns(j, 70, 2, 8); }));
}

TEST(BitOrder, ByteMapsAreInverseAndMoveTheRightBits) {
    struct Case {
        std::uint8_t pin24, pin9;
    };
    // The bits at even positions go to the low half and those at odd positions to the high half,
    // in order. So 0xAA, with bits 1, 3, 5 and 7 set, becomes 0xF0.
    for (Case c : {Case{0x01, 0x01}, Case{0x02, 0x10}, Case{0x04, 0x02}, Case{0x08, 0x20},
                   Case{0x10, 0x04}, Case{0x20, 0x40}, Case{0x40, 0x08}, Case{0x80, 0x80},
                   Case{0xAA, 0xF0}, Case{0x55, 0x0F}}) {
        EXPECT_EQ(engine::to_nine_pin_order(c.pin24), c.pin9) << int(c.pin24);
        EXPECT_EQ(engine::to_24_pin_order(c.pin9), c.pin24) << int(c.pin9);
    }
    // Getting all 256 values back proves that no two bytes share a nine-pin form, so the maps are
    // inverse in both directions.
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(engine::to_24_pin_order(engine::to_nine_pin_order(static_cast<std::uint8_t>(b))), b);
}

TEST_F(GeometryTest, InvariantsHoldOverRandomSequences) {
    // The seed is fixed so that a failing step can be reached again with the same build.
    std::mt19937 rng(1234);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    bool (*const actions[])(engine::Job&) = {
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
            case 0: engine::set_printer(job, static_cast<std::uint8_t>(pick(0, 2)),
                                        static_cast<std::uint8_t>(pick(0, 1))); break;
            case 1: engine::set_paper(job, static_cast<std::uint8_t>(pick(0, 1))); break;
            case 2: engine::set_spacing(job, static_cast<std::uint8_t>(pick(0, 1))); break;
            // Line arguments stay in the valid range, since an invalid one would reload the
            // defaults and throw away the state built up so far. The column arguments may be
            // negative or too large, because those are fitted.
            case 3: engine::set_lines(job, static_cast<std::int16_t>(pick(1, 120)),
                                      static_cast<std::int16_t>(pick(0, 80)),
                                      static_cast<std::int16_t>(pick(0, 2))); break;
            case 4: engine::set_columns(job, static_cast<std::int16_t>(pick(-5, 260)),
                                        static_cast<std::int16_t>(pick(-5, 120)),
                                        static_cast<std::int16_t>(pick(-5, 120))); break;
            default: actions[pick(0, static_cast<int>(std::size(actions)) - 1)](job); break;
        }
        // Stops at the first bad step, as later ones would start from a geometry that is already
        // broken.
        ASSERT_TRUE(invariants_hold(job)) << "after step " << step;
    }
}

}  // namespace
