/*
 * Checks which colour pairs count as legible and how the colour editors step, preview, store and
 * restore them. The Legibility tests call the rules directly; the ColourTest ones queue keys, run
 * an editor or the whole colour command on a headless screen, then compare screen cells and the
 * stored scheme. A cell's attribute holds the background in its high digit and the foreground in
 * its low one, so 0x4F is 15 on 4. Changes to the scheme last through a test, so later steps start
 * from the colours that earlier ones stored.
 */
#include "shell/colours.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/shell_fixture.h"

namespace {

using platform::keys::down;
using platform::keys::enter;
using platform::keys::esc;
using platform::keys::left;
using platform::keys::right;
using platform::keys::up;
using shell_test::screen_shows;

// The eight backgrounds and sixteen foregrounds make 128 pairs, of which 24 are refused. The list
// names one refused pair for each background, so a shifted table row shows up even if the total
// stays right.
TEST(Legibility, TableHasTheListedGapsAndEveryLineHasLegiblePairs) {
    int illegible = 0;
    for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < 16; ++fg) illegible += !engine::is_legible(fg, bg);
    EXPECT_EQ(illegible, 24);
    for (auto [fg, bg] : {std::pair{8, 0}, {6, 1}, {13, 2}, {7, 3}, {6, 4}, {5, 5}, {4, 6},
                          {13, 7}})
        EXPECT_FALSE(engine::is_legible(fg, bg)) << fg << " on " << bg;
    // Colours outside the table, foreground 16 and background 8, count as illegible.
    EXPECT_FALSE(engine::is_legible(16, 0));
    EXPECT_FALSE(engine::is_legible(15, 8));
    for (int fg = 0; fg < 16; ++fg) {
        std::uint8_t bg = 0;
        shell::next_legible_background(fg, bg, +1);  // ends: some background fits
        EXPECT_TRUE(engine::is_legible(fg, bg));
    }
}

// A step moves by one at least, then on in the same direction until the pair is legible.
// Backgrounds wrap within 0 to 7 and foregrounds within 0 to 15, so one up from background 7 gives
// 0 and one down from foreground 0 gives 15.
TEST(Legibility, StepsSkipIllegiblePairsAndWrap) {
    struct Case {
        bool foreground;  // which colour steps
        int fg, bg, step, expect;
    };
    const Case cases[] = {
        {false, 15, 3, +1, 4},  // info default: Up moves cyan to red
        {false, 2, 1, +1, 4},   // green skips green and cyan backgrounds
        {true, 14, 1, +1, 15},
        {true, 15, 1, +1, 0},   // wraps to black, legible on blue
        {true, 0, 1, +1, 2},    // blue on blue skipped
        {true, 0, 0, -1, 15},
        {true, 2, 3, -1, 1},
        {false, 15, 7, +1, 0},
        {false, 15, 0, -1, 7},
        {false, 7, 4, -1, 2},   // 7 on cyan illegible: from red down to green
    };
    for (const Case& c : cases) {
        // The stepping functions change their argument in place, so they get copies and the table
        // of cases stays constant.
        std::uint8_t fg = static_cast<std::uint8_t>(c.fg), bg = static_cast<std::uint8_t>(c.bg);
        if (c.foreground)
            shell::next_legible_foreground(fg, bg, c.step);
        else
            shell::next_legible_background(fg, bg, c.step);
        EXPECT_EQ(c.foreground ? fg : bg, c.expect) << (&c - cases);
    }
    std::uint8_t highlight = 13;
    // 13 on 2 is one of the refused pairs, so the highlight goes up to 14. Unlike a step, this
    // call moves nothing when the pair is already legible, as the second call shows.
    shell::make_foreground_legible(highlight, 2);
    EXPECT_EQ(highlight, 14);
    shell::make_foreground_legible(highlight, 2);
    EXPECT_EQ(highlight, 14) << "a legible pair stays";
}

TEST(Legibility, DefaultSchemeIsLegible) {
    shell::set_default_colours();
    EXPECT_TRUE(engine::scheme_is_legible(shell::job().settings.colour_scheme));
    EXPECT_EQ(shell::job().settings.colour_scheme.main.text.foreground, 14);
    EXPECT_EQ(shell::job().settings.colour_scheme.menu_highlight, 14);
    EXPECT_EQ(shell::mono_scheme.menu.border.background, 15);
}

class ColourTest : public shell_test::ShellTest {
protected:
    // A reference to the live settings, not a copy: tests read through it what an editor stored
    // and can set the colours an edit starts from.
    engine::ColourScheme& s = shell::job().settings.colour_scheme;
};

TEST_F(ColourTest, WindowEditorPreviewsAndStoresOnEnterOnly) {
    // Up steps the background from 3 to 4. With no key after it the editor is left waiting, so the
    // preview can be read before anything is stored.
    keys(up);
    EXPECT_THROW(shell::edit_window_colours(" Information window ", tui::BorderKind::single, s.information.text.foreground, s.information.text.background, s.information.border.foreground, s.information.border.background),
                 platform::NoMoreKeys);
    EXPECT_EQ(platform::cell_at(30, 10).attr, 0x4F) << "the sample shows 15 on red";
    EXPECT_EQ(platform::cell_at(18, 10).attr, 0x3F) << "its border keeps its colours";
    EXPECT_TRUE(screen_shows(" the background colour and the left/right"));
    EXPECT_TRUE(screen_shows(" quit without changing."));
    EXPECT_TRUE(screen_shows(" Press \x11\x2d\xd9 to select & exit or Esc to"));
    EXPECT_EQ(s.information.text.background, 3) << "nothing stored yet";
    tui::close_window(tui::top_window());

    keys(up, esc);
    shell::edit_window_colours(" Information window ", tui::BorderKind::single, s.information.text.foreground, s.information.text.background, s.information.border.foreground, s.information.border.background);
    EXPECT_EQ(s.information.text.background, 3);
    // Up, Down, Up come to a single step up, from 3 to 4, Left and Right cancel out, and 'x' does
    // nothing. Enter then stores 15 on 4.
    keys(up, down, up, left, right, 'x', enter);
    shell::edit_window_colours(" Information window ", tui::BorderKind::single, s.information.text.foreground, s.information.text.background, s.information.border.foreground, s.information.border.background);
    EXPECT_EQ(s.information.text.foreground, 15);
    EXPECT_EQ(s.information.text.background, 4);
}

TEST_F(ColourTest, BorderEditorChangesTheBorderPair) {
    // Left steps the foreground upwards, from 14 to 15.
    keys(left);
    EXPECT_THROW(shell::edit_border_colours(" Main border ", tui::BorderKind::double_line, s.main.text.foreground, s.main.text.background, s.main.border.foreground, s.main.border.background),
                 platform::NoMoreKeys);
    EXPECT_EQ(platform::cell_at(18, 10).attr, 0x1F) << "border 15 on blue";
    EXPECT_EQ(platform::cell_at(30, 10).attr, 0x1E) << "text keeps the main colours";
    EXPECT_TRUE(screen_shows(" the border background and the left/right"));
    // The first run was cut off while it waited and left its window open, so that goes before the
    // editor is run again.
    tui::close_window(tui::top_window());
    keys(left, enter);
    shell::edit_border_colours(" Main border ", tui::BorderKind::double_line, s.main.text.foreground, s.main.text.background, s.main.border.foreground, s.main.border.background);
    EXPECT_EQ(s.main.border.foreground, 15);
}

TEST_F(ColourTest, MenuEditsRecolourAndKeepTheirPartnersLegible) {
    // Information window: Up gives red; the status window shows it at once.
    keys(right, right, enter, up, enter, esc);
    shell::colour_command();
    EXPECT_EQ(s.information.text.background, 4);
    EXPECT_EQ(platform::cell_at(40, 18).attr, 0x4F);
    EXPECT_EQ(tui::top_window(), shell::status_window);

    // Menu window to green with a light magenta highlight: the highlight moves on.
    s.menu_highlight = 13;
    s.menu.text.foreground = 15;
    // Three Rights reach the menu colours and 'w' picks the window. Its highlight is drawn on the
    // same background, and 13 on 2 is illegible, so storing green has to move the highlight to 14
    // as well.
    keys(right, right, right, 'w', down, down, enter, esc);  // red, cyan, green
    shell::colour_command();
    EXPECT_EQ(s.menu.text.background, 2);
    EXPECT_EQ(s.menu_highlight, 14);
}

TEST_F(ColourTest, EscKeepsAndRestoreBringsBackTheEntryColours) {
    keys(right, 'w', up, enter, esc);  // main window to green
    shell::colour_command();
    EXPECT_EQ(s.main.text.background, 2) << "14 on green";
    EXPECT_EQ(platform::cell_at(5, 5).attr, 0x2E);

    // This run starts with green already stored, so 'o' must return to 2 and not to the default 1.
    // Left goes back to the first drop-down, where the restore items are.
    keys(right, 'w', up, enter, left, 'o', esc);  // change again, then restore
    shell::colour_command();
    EXPECT_EQ(s.main.text.background, 2);
    EXPECT_EQ(platform::cell_at(5, 5).attr, 0x2E);

    // Only 'd' goes back past the entry colours to the default blue.
    keys('d', esc);
    shell::colour_command();
    EXPECT_EQ(s.main.text.background, 1);
    EXPECT_EQ(platform::cell_at(5, 5).attr, 0x1E);
}

TEST_F(ColourTest, EveryItemMarksItsHotLetter) {
    // Drop-down by drop-down: the item texts and the letter each one marks.
    struct Item {
        const char* text;
        char hot;
    };
    const std::vector<std::vector<Item>> drop_downs = {
        {{"Keep new colours & exit", 'K'}, {"Restore original colours", 'o'},
         {"Restore default colours", 'd'}},
        {{"Main window", 'w'}, {"Main border", 'b'}},
        {{"Information window", 'w'}, {"Information highlight", 'h'},
         {"Information border", 'b'}},
        {{"Menu window", 'w'}, {"Menu highlight", 'h'}, {"Menu border", 'b'}},
        {{"Warning window", 'w'}, {"Warning border", 'b'}},
        {{"Help window", 'w'}, {"Help border", 'b'}},
    };
    for (std::size_t t = 0; t < drop_downs.size(); ++t) {
        // The command opens on the first drop-down, so t Rights lead to number t. The keys then
        // run out and leave it on the screen.
        for (std::size_t i = 0; i < t; ++i) keys(right);
        EXPECT_THROW(shell::colour_command(), platform::NoMoreKeys);
        for (const Item& item : drop_downs[t]) {
            int row = 0;
            std::size_t col = std::string::npos;
            for (int r = 1; r <= 25 && col == std::string::npos; ++r)
                if ((col = shell_test::row(r).find(item.text)) != std::string::npos) row = r;
            ASSERT_NE(col, std::string::npos) << item.text;
            const std::string text = item.text;
            // The first match counts, and case matters: for "Restore original colours" the marked
            // 'o' is the one in "Restore", at index 4.
            const std::size_t hot = text.find(item.hot);
            auto attr_at = [&](std::size_t k) {
                return platform::cell_at(static_cast<int>(col + k + 1), row).attr;
            };
            // A letter that isn't the hot one gives the item's plain colour: index 1 when the hot
            // letter comes first, as in "Keep", else index 0. Each item is measured against
            // itself, so one shown in other colours as a whole still passes.
            const auto plain = attr_at(hot == 0 ? 1 : 0);
            for (std::size_t k = 0; k < text.size(); ++k) {
                const auto attr = attr_at(k);
                if (k == hot)
                    EXPECT_NE(attr, plain) << item.text << " marks " << text[k];
                else
                    EXPECT_EQ(attr, plain) << item.text << " at " << k;
            }
        }
        tui::release_windows();
        open_windows();
    }
}

TEST_F(ColourTest, MonoModeRefuses) {
    // The windows are released before the display starts again in mono mode, as they belong to the
    // colour screen.
    tui::release_windows();
    start(platform::DisplayMode::mono80, true);
    EXPECT_THROW(shell::colour_command(), platform::NoMoreKeys);  // the box waits
    EXPECT_TRUE(screen_shows("Sorry, you can't use this option in mono mode"));
    // The whole scheme is compared, so a refusal that changed any one colour would fail here.
    EXPECT_EQ(s, engine::scheme_from_bytes({14, 1, 14, 1, 15, 3, 15, 3, 15, 4, 12, 4, 15, 4, 15, 4,
                                            15, 2, 0, 2, 0, 14}));
}

}  // namespace
