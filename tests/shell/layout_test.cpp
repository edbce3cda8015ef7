/*
 * Drives the layout editor and the layout menu with scripted keys, then checks the shared job's
 * geometry, the analysis mark and the screen text. Both throw NoMoreKeys when they want a key and
 * the queue is empty, so a test expecting the throw reads the screen as it stood at that wait,
 * while a scripted Esc or Exit item lets the call return. After a throw the windows are still up,
 * and a test that goes on releases them and reopens the permanent ones first. The margin key
 * target is shared too and outlives a call.
 */
#include "shell/layout.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "shell/shell_fixture.h"

namespace {

namespace k = platform::keys;
using shell_test::row;
using shell_test::screen_shows;

// Returns a reference into the shared job, so a held result shows later key presses too; take a
// Shape where the earlier state is needed.
const engine::PageGeometry& geo() { return shell::job().settings.geometry; }

// The geometry must fill the page after every key, and the keys never take
// lines below 2 or columns below 20.
void expect_fills_page(const std::string& where) {
    const auto& g = geo();
    const auto& L = engine::current_limits(shell::job().settings.geometry);
    EXPECT_EQ(g.left_page_left_margin + g.columns + g.left_page_right_margin, L.page_width)
        << where;
    EXPECT_EQ(g.right_page_left_margin + g.columns + g.right_page_right_margin, L.page_width)
        << where;
    EXPECT_EQ(g.top_margin + g.block_lines + g.bottom_margin, L.page_length) << where;
    // A header or footer costs two lines of the block, its text and its rule: 55 lines with a
    // header make a block of 57.
    EXPECT_EQ(g.block_lines, g.lines + (g.header_mode != engine::HeaderMode::none ? 2 : 0)) << where;
    EXPECT_GE(g.columns, 20) << where;
    EXPECT_GE(g.lines, 2) << where;
}

// The figures a layout key can change, given by position in the tables below. The last four are
// the left and right margin of the left page, then of the right page. Swapping two fields would
// still compile but change what the tables mean.
struct Shape {
    int lines, top, bottom, columns, ll, lr, rl, rr;
    bool operator==(const Shape&) const = default;
};

Shape shape() {
    const auto& g = geo();
    return {g.lines, g.top_margin, g.bottom_margin, g.columns, g.left_page_left_margin,
            g.left_page_right_margin, g.right_page_left_margin, g.right_page_right_margin};
}

std::ostream& operator<<(std::ostream& o, const Shape& s) {
    return o << s.lines << " lines, top " << s.top << ", bottom " << s.bottom << ", "
             << s.columns << " columns, margins " << s.ll << "/" << s.lr << " " << s.rl << "/"
             << s.rr;
}

std::vector<std::uint16_t> times(std::uint16_t key, int n) {
    return std::vector<std::uint16_t>(static_cast<std::size_t>(n), key);
}

class LayoutTest : public shell_test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The target is a global that keeps the page last picked, so each test here starts from
        // both pages whatever ran before it.
        shell::margin_keys_target = shell::target_both_pages;
    }
};

// Defaults are HP, A4, wide: 92 columns by 57 lines; 55 lines with a header,
// 80 columns, margins 5/7 7/5.
TEST_F(LayoutTest, EditorKeysKeepThePageFilledAtTheirLimits) {
    // One row: a set-up applied to the default settings, the margin key target (1 left, 2 right, 3
    // both), the keys in order and the layout they must end in.
    struct Case {
        const char* name;
        std::function<void()> setup;
        std::int16_t target;
        std::vector<std::uint16_t> keys;
        Shape expect;
    };
    auto none = [] {};
    // Takes the outer margins of the two pages; the fold margins are what is left of the 92
    // columns. For columns(80, 5, 12) the left page gets 5/7 and the right page 0/12.
    auto columns = [](int c, int left_outer, int right_outer) {
        return [=] {
            engine::set_columns(shell::job(), static_cast<std::int16_t>(c), static_cast<std::int16_t>(left_outer),
                                static_cast<std::int16_t>(right_outer));
        };
    };
    // Runs longer than the room available show that a key at its limit does nothing. Narrowing
    // from 80 to 20 columns takes 60 presses, so the last 10 of 70 must be idle; Ctrl+Down from 50
    // lines, top 3 and bottom 4 uses 7 of its 10. Both pages share one column count, so when one
    // page narrows the other gains the lost column as margin: left page 12/0 becomes 13/0 and
    // right page 7/5 becomes 7/6.
    const Case cases[] = {
        {"both: Right moves both texts to the fold", none, 3, {k::right}, {55, 0, 0, 80, 6, 6, 6, 6}},
        {"both: Left moves both texts outwards", none, 3, {k::left}, {55, 0, 0, 80, 4, 8, 8, 4}},
        {"both: Left stops a page at its edge", columns(80, 12, 0), 3, {k::left, k::left},
         {55, 0, 0, 80, 10, 2, 12, 0}},
        {"both: Right with only the left fold margin", columns(80, 5, 12), 3, {k::right},
         {55, 0, 0, 80, 6, 6, 0, 12}},
        {"both: Right with only the right fold margin", columns(80, 12, 5), 3, {k::right},
         {55, 0, 0, 80, 12, 0, 6, 6}},
        {"both: Right at the fold narrows down to 20 columns", columns(80, 12, 12), 3,
         times(k::right, 70), {55, 0, 0, 20, 72, 0, 0, 72}},
        {"left: Right and Left move the left page only", none, 1, {k::right, k::right, k::left},
         {55, 0, 0, 80, 6, 6, 7, 5}},
        {"left: Left at margin 0 does nothing", columns(80, 0, 5), 1, {k::left},
         {55, 0, 0, 80, 0, 12, 7, 5}},
        {"left: Right at fold margin 0 narrows", columns(80, 12, 5), 1, {k::right},
         {55, 0, 0, 79, 13, 0, 7, 6}},
        {"right: Left and Right move the right page only", none, 2, {k::left, k::left, k::right},
         {55, 0, 0, 80, 5, 7, 6, 6}},
        {"right: Right at outer margin 0 narrows", columns(80, 5, 0), 2, {k::right},
         {55, 0, 0, 79, 5, 8, 13, 0}},
        {"right: Left at fold margin 0 does nothing", columns(80, 5, 12), 2, {k::left},
         {55, 0, 0, 80, 5, 7, 0, 12}},
        {"Up at the top does nothing", none, 3, {k::up}, {55, 0, 0, 80, 5, 7, 7, 5}},
        {"Down at the foot loses the last line", none, 3, {k::down, k::down},
         {53, 2, 0, 80, 5, 7, 7, 5}},
        {"Up then Down move the area", none, 3, {k::down, k::up, k::down},
         {54, 1, 0, 80, 5, 7, 7, 5}},
        {"Down at 2 lines and the foot does nothing", [] { engine::set_lines(shell::job(), 2, 53, 1); }, 3,
         {k::down, k::ctrl_up}, {2, 53, 0, 80, 5, 7, 7, 5}},
        {"Ctrl+Up shortens down to 2 lines", none, 3, times(k::ctrl_up, 60),
         {2, 0, 53, 80, 5, 7, 7, 5}},
        {"Ctrl+Down takes the bottom, then the top margin", [] { engine::set_lines(shell::job(), 50, 3, 0); },
         3, times(k::ctrl_down, 10), {57, 0, 0, 80, 5, 7, 7, 5}},
        {"Ctrl+Left narrows down to 20 columns", none, 3, times(k::ctrl_left, 70),
         {55, 0, 0, 20, 5, 67, 67, 5}},
        {"Ctrl+Right takes the outer margins first", none, 3, times(k::ctrl_right, 6),
         {55, 0, 0, 86, 0, 6, 6, 0}},
        {"Ctrl+Right stops at the page width", none, 3, times(k::ctrl_right, 13),
         {55, 0, 0, 92, 0, 0, 0, 0}},
        {"Ctrl+Right at full width does nothing", [] { engine::quick_maxxmax_close(shell::job()); }, 3,
         {k::ctrl_right}, {69, 0, 0, 92, 0, 0, 0, 0}},
        {"Ctrl+Left at 20 columns does nothing", columns(20, 0, 72), 3, {k::ctrl_left},
         {55, 0, 0, 20, 0, 72, 0, 72}},
        {"F3 then F4 then F2 pick the page", none, 2,
         {k::f3, k::right, k::f4, k::right, k::f2, k::left},
         {55, 0, 0, 80, 5, 7, 9, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::apply_default_settings(shell::job());
        c.setup();
        shell::margin_keys_target = c.target;
        expect_fills_page("after the set-up");
        for (std::size_t i = 0; i < c.keys.size(); ++i) {
            // The result says that the key belongs to the editor, not that it changed anything: Up
            // at top margin 0 must return true as well.
            EXPECT_TRUE(shell::apply_layout_key(c.keys[i]));
            expect_fills_page("after key " + std::to_string(i + 1));
        }
        EXPECT_EQ(shape(), c.expect);
    }
}

TEST_F(LayoutTest, DownAtTheFootDiscardsTheAnalysisAtOnceOtherKeysDoNot) {
    shell::job().document.analysis.analysed = 1;
    for (std::uint16_t key : {k::up, k::left, k::right, k::ctrl_up, k::ctrl_down, k::ctrl_left,
                              k::ctrl_right, k::f2})
        shell::apply_layout_key(key);
    EXPECT_EQ(shell::job().document.analysis.analysed, 1);
    // Back to bottom margin 0, so that Down has to give up a text line: 55 lines at top 0 become
    // 54 at top 1. The mark is set again afterwards so that the layout call cannot account for the
    // result.
    engine::apply_default_layout(shell::job());
    shell::job().document.analysis.analysed = 1;
    shell::apply_layout_key(k::down);
    EXPECT_EQ(geo().lines, 54);
    EXPECT_EQ(geo().top_margin, 1);
    EXPECT_EQ(shell::job().document.analysis.analysed, 0);
}

TEST_F(LayoutTest, KeysOutsideTheTableAreForTheHelp) {
    for (std::uint16_t key : {k::f1, k::enter, std::uint16_t{'x'}, k::pgup, k::f5}) {
        const Shape before = shape();
        EXPECT_FALSE(shell::apply_layout_key(key)) << key;
        EXPECT_EQ(shape(), before);
        EXPECT_EQ(shell::margin_keys_target, shell::target_both_pages);
    }
}

// One interior row of the editor (74 columns), built from texts at columns.
std::string interior_row(std::initializer_list<std::pair<int, std::string>> texts) {
    // Columns count from 1 as on the screen, hence the minus one below. A text replaces as many
    // cells as it is long, so one that ran over column 74 would lengthen the row and fail the
    // comparison.
    std::string line(74, ' ');
    for (const auto& [col, text] : texts) line.replace(static_cast<std::size_t>(col - 1), text.size(), text);
    return line;
}
// Interior row 1 is screen row 8, below the title on row 7, and the interior starts at screen
// column 4, which is offset 3 in the row string.
std::string editor_row(int interior) { return row(interior + 7).substr(3, 74); }

TEST_F(LayoutTest, EditorDrawsTheDefaultLayout) {
    EXPECT_THROW(shell::edit_layout(), platform::NoMoreKeys);
    EXPECT_NE(row(7).find(" Page layout, both pages selected, F1=help, ESC=exit "),
              std::string::npos);
    // Box-drawing characters of the PC character set, written as bytes. A page box is 20 wide,
    // corners included, and covers columns 9 to 28 or 47 to 66.
    const std::string fold = "\xDE", side = "\xB3";
    const std::string top = "\xDA" + std::string(18, '\xC4') + "\xBF";
    const std::string bottom = "\xC0" + std::string(18, '\xC4') + "\xD9";
    const std::string rule(16, '\xC4');
    // Builds a row that crosses both boxes. The borders and the fold go in after the texts, so
    // they stand even where a text was placed on them.
    auto sides = [&](std::initializer_list<std::pair<int, std::string>> more) {
        std::string line = interior_row(more);
        for (int col : {9, 28, 47, 66}) line[static_cast<std::size_t>(col - 1)] = side[0];
        line[36] = fold[0];
        return line;
    };
    EXPECT_EQ(editor_row(1), interior_row({}));
    EXPECT_EQ(editor_row(2), interior_row({{13, "Top Margin"}, {24, "0 "}, {37, fold},
                                           {51, "Top Margin"}, {62, "0 "}}));
    EXPECT_EQ(editor_row(3), interior_row({{9, top}, {37, fold}, {47, top}}));
    EXPECT_EQ(editor_row(4), sides({{11, "     Header     "}, {49, "     Header     "}}));
    EXPECT_EQ(editor_row(5), sides({{11, rule}, {49, rule}}));
    EXPECT_EQ(editor_row(6), sides({}));
    EXPECT_EQ(editor_row(8), sides({{3, "Left"}, {13, "80 characters "}, {30, "Right"},
                                    {41, "Left"}, {51, "80 characters "}, {68, "Right"}}));
    EXPECT_EQ(editor_row(9), sides({{2, "Margin"}, {15, "55 lines "}, {30, "Margin"},
                                    {40, "Margin"}, {53, "55 lines "}, {68, "Margin"}}));
    EXPECT_EQ(editor_row(10), sides({{4, "5 "}, {32, "7 "}, {42, "7 "}, {70, "5 "}}));
    EXPECT_EQ(editor_row(12), sides({}));
    EXPECT_EQ(editor_row(13), sides({}));
    EXPECT_EQ(editor_row(14), interior_row({{9, bottom}, {37, fold}, {47, bottom}}));
    EXPECT_EQ(editor_row(15), interior_row({{11, "Bottom Margin"}, {25, "0 "}, {37, fold},
                                            {49, "Bottom Margin"}, {63, "0 "}}));
    EXPECT_EQ(editor_row(16), interior_row({}));
    const auto* w = tui::window_entry(tui::top_window());
    EXPECT_EQ(w->outer_left, 3);
    EXPECT_EQ(w->outer_bottom, 24);
    EXPECT_EQ(platform::cell_at(10, 15).attr, w->text_attr) << "information colours";
    EXPECT_EQ(w->text_attr, (shell::job().settings.colour_scheme.information.text.background << 4) | shell::job().settings.colour_scheme.information.text.foreground);
    EXPECT_TRUE(platform::cursor_shape().start & 0x20) << "cursor hidden";
}

TEST_F(LayoutTest, EditorRedrawsValuesFooterAndTitleAfterEachKey) {
    engine::set_lines(shell::job(), 45, 10, 2);  // footer, bottom margin 0
    keys(k::up, k::f4);
    EXPECT_THROW(shell::edit_layout(), platform::NoMoreKeys);
    EXPECT_EQ(editor_row(2).substr(23, 3), "9  ") << "the shorter number covers the longer";
    EXPECT_EQ(editor_row(15).substr(24, 2), "1 ");
    // With a footer the two header rows at the top are blank, and the rule and text come at the
    // foot, rule first. The rows are sampled on alternate pages, so both boxes are covered.
    EXPECT_EQ(editor_row(4).substr(10, 16), std::string(16, ' '));
    EXPECT_EQ(editor_row(5).substr(48, 16), std::string(16, ' '));
    EXPECT_EQ(editor_row(12).substr(10, 16), std::string(16, '\xC4'));
    EXPECT_EQ(editor_row(13).substr(48, 16), "     Footer     ");
    EXPECT_NE(row(7).find(" Page layout, right page selected, F1=help, ESC=exit "),
              std::string::npos);
}

TEST_F(LayoutTest, EscClosesTheEditorAndDiscardsTheAnalysis) {
    shell::job().document.analysis.analysed = 1;
    keys(k::f3, k::right, k::up, k::esc);
    shell::edit_layout();
    EXPECT_EQ(shape(), (Shape{55, 0, 0, 80, 6, 6, 7, 5}));
    EXPECT_EQ(shell::margin_keys_target, shell::target_left_page) << "kept after the editor";
    // Right and Up do not clear the mark on their own, as the test on single keys shows, so it is
    // closing the editor that does.
    EXPECT_EQ(shell::job().document.analysis.analysed, 0);
    EXPECT_EQ(tui::top_window(), shell::status_window);
    EXPECT_FALSE(screen_shows("Page layout"));
}

TEST_F(LayoutTest, AnyOtherKeyShowsTheHelpUntilAKey) {
    keys(k::f1);
    EXPECT_THROW(shell::edit_layout(), platform::NoMoreKeys);
    EXPECT_NE(row(5).find(" Layout Help "), std::string::npos);
    const char* const lines[15] = {
        " Cursor Left/Right - Adjust left/right margins",
        " Cursor Up/Down    - Adjust top/bottom margins",
        " Ctl Left/Right    - Adjust width of print area",
        " Ctl Up/Down       - Adjust length of print area",
        " F2                - Cursor keys affect both pages",
        " F3                - Cursor keys affect left page",
        " F4                - Cursor keys affect right page",
        " ESC               - Exit page layout",
        " Any other key     - This help screen",
        "",
        " If using the numeric pad, NumLock should be off",
        "",
        " Set up the printing area first, then the margins",
        "",
        " Press a key to return to the menu ",
    };
    // The help interior is 51 columns by 15 rows: screen columns 15 to 65 and rows 6 to 20.
    for (int i = 0; i < 15; ++i) {
        std::string expect = lines[i];
        expect.resize(51, ' ');
        EXPECT_EQ(row(6 + i).substr(14, 51), expect) << "help line " << i + 1;
    }
    const auto* w = tui::window_entry(tui::top_window());
    EXPECT_EQ(w->outer_left, 14);
    EXPECT_EQ(w->outer_right, 66);
    EXPECT_EQ(w->outer_top, 5);
    EXPECT_EQ(w->outer_bottom, 21);
    EXPECT_EQ(w->text_attr, (shell::job().settings.colour_scheme.help.text.background << 4) | shell::job().settings.colour_scheme.help.text.foreground);
    tui::release_windows();

    // One key closes the help and the editor goes on unchanged.
    open_windows();
    const Shape before = shape();
    // The z brings up the help, the blank closes it and Esc ends the editor. If the blank were
    // passed on to the editor, the help would open again, Esc would close it and the editor would
    // throw for want of a key.
    keys('z', ' ', k::esc);
    shell::edit_layout();
    EXPECT_EQ(shape(), before);
    EXPECT_EQ(tui::top_window(), shell::status_window);
}

TEST_F(LayoutTest, MenuShowsItsTitlesAndItems) {
    EXPECT_THROW(shell::layout_menu(), platform::NoMoreKeys);
    EXPECT_EQ(row(3).substr(3, 35), "  Control  Quick  Format  Custom  \xB3");
    EXPECT_TRUE(screen_shows(" Exit to main menu "));
    EXPECT_TRUE(screen_shows(" Copy right page to left "));
    tui::release_windows();
    open_windows();
    keys(k::alt_letter('u'));
    EXPECT_THROW(shell::layout_menu(), platform::NoMoreKeys);
    EXPECT_TRUE(screen_shows(" Customise ... "));
    EXPECT_TRUE(screen_shows(" Margin keys affect both pages"));
}

TEST_F(LayoutTest, MenuLettersRunTheirItems) {
    struct Case {
        const char* name;
        std::vector<std::uint16_t> keys;
        std::function<void()> check;
    };
    const auto alt_c = k::alt_letter('c'), alt_q = k::alt_letter('q'),
               alt_f = k::alt_letter('f'), alt_u = k::alt_letter('u');
    // Spacing is 1 for wide and 0 for close; mode is 0 for no header, 1 for a header and 2 for a
    // footer.
    auto is = [](int spacing, int lines, int mode, int columns) {
        return [=] {
            EXPECT_EQ(geo().line_spacing, spacing);
            EXPECT_EQ(geo().lines, lines);
            EXPECT_EQ(static_cast<int>(geo().header_mode), mode);
            EXPECT_EQ(geo().columns, columns);
        };
    };
    auto margins = [](int ll, int lr, int rl, int rr) {
        return [=] { EXPECT_EQ(shape(), (Shape{55, 0, 0, 80, ll, lr, rl, rr})); };
    };
    auto target = [](int t) { return [=] { EXPECT_EQ(shell::margin_keys_target, t); }; };
    // Close spacing gives 69 lines: Quick 8 uses 66 and a header, 68 in all, while M fills the
    // page with 67 and a header. Rows with two item letters show that the menu stays open after an
    // item and takes another. Custom b comes after l because the target starts as both pages, and
    // b alone would change nothing.
    const Case cases[] = {
        {"Quick 7", {alt_q, '7'}, is(1, 57, 0, 80)},
        {"Quick 8", {alt_q, '8'}, is(0, 66, 1, 80)},
        {"Quick 6", {alt_q, '6'}, is(0, 66, 0, 80)},
        {"Quick M", {alt_q, 'm'}, is(0, 67, 1, 80)},
        {"Quick a", {alt_q, 'a'}, is(0, 69, 0, 80)},
        {"Quick x", {alt_q, 'x'}, is(0, 67, 1, 92)},
        {"Quick c", {alt_q, 'c'}, is(0, 69, 0, 92)},
        {"Quick 7 then 5", {alt_q, '7', '5'}, is(1, 55, 1, 80)},
        {"Format C", {alt_f, 'c'}, is(0, 67, 1, 80)},
        {"Format C then W", {alt_f, 'c', 'w'}, is(1, 55, 1, 80)},
        {"Format F", {alt_f, 'f'}, is(1, 55, 2, 80)},
        {"Format N then H", {alt_f, 'n', 'h'}, is(1, 55, 1, 80)},
        {"Control M", {'m'}, margins(3, 9, 9, 3)},
        {"Control i", {'i'}, margins(5, 7, 7, 5)},
        {"Control C", {'c'}, margins(3, 9, 3, 9)},
        {"Control o", {'o'}, margins(7, 5, 7, 5)},
        {"Custom l", {alt_u, 'l'}, target(1)},
        {"Custom r", {alt_u, 'r'}, target(2)},
        {"Custom b after l", {alt_u, 'l', 'b'}, target(3)},
        {"Alt+C comes back to Control", {alt_u, alt_c, 'c'}, margins(3, 9, 3, 9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::apply_default_settings(shell::job());
        // Unequal margins tell the four Control items apart. From the defaults, 5/7 and 7/5,
        // mirroring one page onto the other would change nothing; from 3/9 and 7/5, M gives 3/9
        // 9/3 and i gives 5/7 7/5.
        engine::set_columns(shell::job(), 80, 3, 5);  // left page 3/9, right page 7/5
        shell::margin_keys_target = shell::target_both_pages;
        for (std::uint16_t key : c.keys) platform::headless_push_key(key);
        keys(k::esc);
        shell::layout_menu();
        // An empty queue shows that the menu ended at the Esc and not at one of the item letters
        // before it.
        EXPECT_TRUE(platform::headless_keys().empty());
        c.check();
        expect_fills_page("after the menu");
        EXPECT_EQ(tui::top_window(), shell::status_window);
    }
}

// The layout menu's bar, run over the status window, as the main menu's.
TEST_F(LayoutTest, TitleChangesShowTheNewTitleAndKeepTheStatusColours) {
    struct Case {
        std::vector<std::uint16_t> keys;
        const char* selected;
    };
    // Left from the first title and Right from the last wrap round: Control to Custom and Custom
    // to Control.
    const Case cases[] = {
        {{k::right}, "Quick"},
        {{k::left}, "Custom"},
        {{k::alt_letter('F')}, "Format"},
        {{k::alt_letter('u'), k::right}, "Control"},
    };
    for (const Case& c : cases) {
        for (const std::uint16_t key : c.keys) keys(key);
        EXPECT_THROW(shell::layout_menu(), platform::NoMoreKeys);
        EXPECT_EQ(shell_test::selected_bar_text(), c.selected) << c.selected;
        EXPECT_EQ(shell_test::status_cell_off_colour(), "") << c.selected;
        platform::headless_keys().clear();
        tui::release_windows();
        open_windows();
    }
}

TEST_F(LayoutTest, ExitToMainMenuEndsTheLayoutMenu) {
    // Quick x widens the text to 92 columns and leaves the menu open; Left returns to Control,
    // where e is the exit item.
    keys(k::right, 'x', k::left, 'e');
    shell::layout_menu();
    EXPECT_EQ(geo().columns, 92) << "the Quick item ran before";
    EXPECT_EQ(tui::top_window(), shell::status_window);
    EXPECT_FALSE(screen_shows("Control  Quick"));
}

TEST_F(LayoutTest, CustomiseOpensTheEditorOnTheChosenPageAndStatusFollows) {
    // The page picked in the menu is the editor's target as well, so the choice of r shows up in
    // the editor's title.
    keys(k::alt_letter('u'), 'r', 'c');
    EXPECT_THROW(shell::layout_menu(), platform::NoMoreKeys);
    EXPECT_NE(row(7).find(" Page layout, right page selected, F1=help, ESC=exit "),
              std::string::npos);
    tui::release_windows();

    // The status window shows a change as soon as the menu is back.
    open_windows();
    keys(k::alt_letter('q'), 'c');
    EXPECT_THROW(shell::layout_menu(), platform::NoMoreKeys);
    EXPECT_TRUE(screen_shows("Close line spacing"));
}

}  // namespace
