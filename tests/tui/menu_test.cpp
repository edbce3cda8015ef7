#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "support/screen.h"
#include "tui/menu.h"
#include "tui_fixture.h"

using namespace tui;
namespace keys = platform::keys;
using platform::Cell;

namespace {

std::vector<Screen> shots;        // the screen before every key read
std::vector<int> ran;             // actions in the order they ran
std::function<bool(int)> on_action;

std::uint8_t fg, bg, border_fg, border_bg, highlight;

bool capture() {
    shots.push_back(snapshot());
    return true;
}

template <int N>
bool act() {
    ran.push_back(N);
    return on_action ? on_action(N) : true;
}

const auto at = support::cell_of;

std::uint8_t selected_attr() { return static_cast<std::uint8_t>((fg & 7) * 16 + (bg & 7)); }
std::uint8_t normal_attr() { return static_cast<std::uint8_t>((bg & 7) * 16 + (fg & 15)); }

const MenuItem two_items[] = {{"First ", 0, act<0>}, {"Second", 0, act<1>}};
const MenuItem one_item[] = {{"Item", 0, act<0>}};

// Ten titles of lengths 4, 7, 6, 4, 7, 7, 3, 6, 4 and 4.
const DropDown ten_titles[] = {
    {1, "Abcd", 0, one_item}, {1, "Bcdefgh", 0, one_item}, {1, "Cdefgh", 0, one_item},
    {1, "Defg", 0, one_item}, {1, "Efghijk", 0, one_item}, {1, "Fghijkl", 0, one_item},
    {1, "Ghi", 0, one_item},  {1, "Hijklm", 0, one_item},  {1, "Ijkl", 0, one_item},
    {1, "Jklm", 0, one_item}};

class Menus : public TuiTest {
protected:
    void SetUp() override {
        TuiTest::SetUp();
        init();
        shots.clear();
        ran.clear();
        on_action = nullptr;
        fg = 15, bg = 4, border_fg = 12, border_bg = 4, highlight = 14;
        base = open_window(1, 1, 80, 25, 7, 1, BorderKind::none, 7, 1, "");
        tui::put_string_at(1, 6, "underneath");
        before = snapshot();
    }
    std::int16_t run(const PullDownMenu& m, int left = 3, int top = 2, int right = 79) {
        return run_menu(m, fg, bg, border_fg, border_bg, highlight, left, top, right);
    }
    std::int16_t base = -1;
    Screen before;
};

}  // namespace

TEST_F(Menus, BarAndDropDownLayout) {
    const PullDownMenu menu{10, ten_titles, capture};

    support::push_keys({keys::esc});
    EXPECT_EQ(run(menu), 27);
    ASSERT_EQ(shots.size(), 1u);
    const Screen& s = shots[0];
    EXPECT_EQ(at(s, 3, 2).ch, 0xDA);
    EXPECT_EQ(at(s, 78, 2), (Cell{0xBF, 0x4C}));
    EXPECT_EQ(at(s, 79, 2), at(before, 79, 2));
    EXPECT_EQ(at(s, 78, 4).ch, 0xD9);
    // Titles from interior column 2, each as blank, text, blank; the first
    // one selected with its hot letter in the highlight colour.
    EXPECT_EQ(at(s, 5, 3), (Cell{' ', selected_attr()}));
    EXPECT_EQ(at(s, 6, 3), (Cell{'A', 0x7E}));
    EXPECT_EQ(at(s, 7, 3), (Cell{'b', selected_attr()}));
    EXPECT_EQ(at(s, 10, 3), (Cell{' ', selected_attr()}));
    EXPECT_EQ(at(s, 11, 3), (Cell{' ', normal_attr()}));
    EXPECT_EQ(at(s, 12, 3), (Cell{'B', 0x4E}));
    EXPECT_EQ(at(s, 77, 3), (Cell{' ', normal_attr()}));
    // The drop-down hangs from the bar's bottom border at the bar's left.
    EXPECT_EQ(at(s, 3, 4).ch, 0xDA);
    EXPECT_EQ(at(s, 10, 4).ch, 0xBF);
    EXPECT_EQ(at(s, 10, 6).ch, 0xD9);
    EXPECT_EQ(at(s, 4, 5), (Cell{' ', selected_attr()}));
    EXPECT_EQ(at(s, 5, 5), (Cell{'I', 0x7E}));
    EXPECT_EQ(at(s, 9, 5), (Cell{' ', selected_attr()}));  // the trailing blank
    // Esc closes both windows and gives the screen back.
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(top_window(), base);
}

TEST_F(Menus, PositionsThatDoNotFit) {
    const PullDownMenu menu{10, ten_titles, capture};
    EXPECT_EQ(run(menu, 3, 2, 77), -1);  // the bar needs column 78
    EXPECT_EQ(run(menu, 0, 2, 79), -1);
    EXPECT_EQ(run(menu, 3, 0, 79), -1);
    EXPECT_EQ(run(menu, 3, 2, 81), -1);
    const MenuItem wide[] = {{"a very long item text that cannot fit on the screen at all anywhere, not even here", 0, act<0>}};
    const DropDown one{1, "Wide", 0, wide};
    EXPECT_EQ(run(PullDownMenu{1, &one, capture}), -1);
    EXPECT_TRUE(shots.empty());
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(top_window(), base);
}

namespace {

// Three titles on the bar at left 3: text columns 6, 12 and 18; drop-downs
// from columns 3, 9 and 15.
const MenuItem info_items[] = {{"Alpha", 0, act<2>}, {"Beta ", 0, act<3>}};
const DropDown three_titles[] = {
    {2, "Main", 0, two_items}, {2, "Info", 0, info_items}, {2, "Menu", 0, two_items}};

int current_title(const Screen& s) {
    for (int t = 0; t < 3; ++t)
        if (at(s, 6 + 6 * t, 3).attr == 0x7E) return t;
    return -1;
}

int current_item(const Screen& s, int title) {
    for (int i = 0; i < 2; ++i)
        if (at(s, 3 + 6 * title + 1, 5 + i).attr == selected_attr()) return i;
    return -1;
}

}  // namespace

TEST_F(Menus, TitleChangesWrapAndFollowAltLetters) {
    const PullDownMenu menu{3, three_titles, capture};
    support::push_keys({keys::down, keys::left, keys::right, keys::alt_letter('M'), keys::alt_letter('M'),
          keys::alt_letter('I'), keys::alt_letter('I'), keys::alt_letter('Q'), keys::up, keys::down,
          keys::esc});
    EXPECT_EQ(run(menu), 27);
    ASSERT_EQ(shots.size(), 11u);
    const int want[][2] = {{0, 0}, {0, 1}, {2, 0}, {0, 0}, {2, 0}, {0, 0},
                           {1, 0}, {1, 0}, {1, 0}, {1, 1}, {1, 0}};
    for (std::size_t i = 0; i < shots.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(current_title(shots[i]), want[i][0]);
        EXPECT_EQ(current_item(shots[i], want[i][0]), want[i][1]);
    }
    // Wrapping left from the first title: only the last drop-down is shown.
    EXPECT_EQ(at(shots[2], 15, 4).ch, 0xDA);
    EXPECT_EQ(at(shots[2], 3, 5), at(before, 3, 5));
    // Alt with the current title's own letter, or a letter no title has.
    EXPECT_EQ(shots[7], shots[6]);
    EXPECT_EQ(shots[8], shots[7]);
    EXPECT_TRUE(ran.empty());
}

TEST_F(Menus, HotCharactersAndEnterRunItems) {
    const MenuItem items[] = {
        {"Save   ", 0, act<0>}, {"Save as", 0, act<1>}, {"quit   ", 0, act<2>}, {"Item 4 ", 5, act<3>}};
    const DropDown d{4, "File", 0, items};
    const PullDownMenu menu{1, &d, capture};
    // Every action finds the menu windows closed.
    on_action = [this](int) {
        EXPECT_EQ(top_window(), base);
        EXPECT_EQ(snapshot(), before);
        return true;
    };
    // s: the next item with that hot character (wrapping); Q on the current
    // item's own hot character; a digit; Enter on the current item.
    support::push_keys({'s', 'S', 'q', 'Q', '4', keys::enter, keys::esc});
    EXPECT_EQ(run(menu), 27);
    EXPECT_EQ(ran, (std::vector<int>{1, 0, 2, 2, 3, 3}));
    // After each action the menu is back with the chosen item current.
    ASSERT_EQ(shots.size(), 7u);
    const int current[] = {0, 1, 0, 2, 2, 3, 3};
    for (std::size_t i = 0; i < shots.size(); ++i)
        EXPECT_EQ(at(shots[i], 4, 5 + current[i]).attr, selected_attr()) << i;
}

TEST_F(Menus, OtherKeysAreIgnored) {
    const PullDownMenu menu{3, three_titles, capture};
    support::push_keys({keys::f1, keys::pgup, '!', keys::tab, 'z', keys::ctrl_left, keys::esc});
    EXPECT_EQ(run(menu), 27);
    for (const Screen& s : shots) EXPECT_EQ(s, shots[0]);
    EXPECT_TRUE(ran.empty());
}

TEST_F(Menus, ActionsEndOrReopenTheMenu) {
    const MenuItem items[] = {{"One", 0, act<0>}, {"Two", 0, act<1>}, {"End", 0, act<2>}};
    const DropDown d{3, "Menu", 0, items};
    const PullDownMenu menu{1, &d, capture};
    // The first action changes the menu colours; the second ends the menu.
    on_action = [](int n) {
        if (n == 1) bg = 2;
        return n != 2;
    };
    support::push_keys({keys::down, keys::enter, keys::down, keys::enter});
    EXPECT_EQ(run(menu), 1);
    ASSERT_EQ(shots.size(), 4u);
    // Reopened on the same item, drawn in the colours of that moment.
    EXPECT_EQ(at(shots[2], 4, 6), (Cell{' ', 0x72}));
    EXPECT_EQ(at(shots[2], 4, 5), (Cell{' ', 0x2F}));
    EXPECT_EQ(at(shots[2], 5, 3), (Cell{' ', 0x72}));
    EXPECT_EQ(at(shots[2], 3, 2), (Cell{0xDA, 0x4C}));
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(Menus, DropDownIsMovedLeftToTheRightLimit) {
    const MenuItem wide[] = {{"A rather wide item  ", 0, act<0>}, {"Another wide item   ", 1, act<1>}};
    const DropDown d[] = {{2, "One", 0, two_items}, {2, "Two", 0, two_items}, {2, "Three", 1, wide}};
    const PullDownMenu menu{3, d, capture};
    support::push_keys({keys::alt_letter('H'), keys::esc});
    EXPECT_EQ(run(menu, 50, 10, 79), 27);
    const Screen& s = shots[1];
    // Its own place would be column 60; 20 + 3 columns wide it ends at 79.
    EXPECT_EQ(at(s, 56, 12).ch, 0xDA);
    EXPECT_EQ(at(s, 79, 12).ch, 0xBF);
    EXPECT_EQ(at(s, 79, 15).ch, 0xD9);
    std::string item;
    for (int c = 57; c <= 78; ++c) item += static_cast<char>(at(s, c, 13).ch);
    EXPECT_EQ(item, " A rather wide item   ");
    EXPECT_EQ(at(s, 55, 13), at(before, 55, 13));
}

TEST_F(Menus, RefreshReturningFalseEndsTheRun) {
    const PullDownMenu menu{3, three_titles, [] { return false; }};
    EXPECT_EQ(run(menu), 1);
    EXPECT_EQ(snapshot(), before);
}
