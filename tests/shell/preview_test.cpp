// The page preview: the view against the page as laid out, scrolling and
// page changes at their edges, the beep, the title, the help box and the
// Set page dialog.
#include <string>
#include <vector>

#include "engine/compose.h"
#include "engine/imposition.h"
#include "shell/preview.h"
#include "shell/shell_fixture.h"

namespace {

using namespace shell_test;
namespace keys = platform::keys;

// Default layout: 57 rows by 92 columns, a header on rows 0 and 1, 55 text
// lines of 80 columns from row 2; odd page numbers at column 7, even at 5.
constexpr int page_length = 57;
constexpr int page_width = 92;
constexpr int text_lines = 55;

std::string text_line(int page, int line) {
    std::string s = "p" + std::to_string(page) + " l" + std::to_string(line) + " ";
    while (s.size() < 79) s += static_cast<char>('a' + (line + static_cast<int>(s.size())) % 26);
    return s + '|';  // the 80th column shows where truncation would start
}

class PreviewTest : public ShellTest {
protected:
    int beeps_before = 0;

    void SetUp() override {
        ShellTest::SetUp();
        engine::invalidate_analysis(shell::job().document);
        shell::job().title.typed.clear();
        engine::expand_title(shell::job());
        beeps_before = platform::headless_beeps();
    }

    void TearDown() override {
        engine::close_document(shell::job().document);
        shell::job().title.typed = "/f, /d";
        ShellTest::TearDown();
    }

    void use_pages(int pages) {
        std::string text;
        for (int p = 1; p <= pages; ++p)
            for (int l = 1; l <= text_lines; ++l) text += text_line(p, l) + "\r\n";
        write_file(dir + "/doc.txt", text);
        shell::job().document.name = "doc.txt";
    }

    // Runs the command until it waits for a key that is not scripted.
    template <class F>
    void run_until_waiting(F command) {
        EXPECT_THROW(command(), platform::NoMoreKeys);
    }

    // Back to the menu's screen between runs that ended waiting for a key.
    void restart() {
        engine::close_document(shell::job().document);
        tui::release_windows();
        open_windows();
    }

    int beeps() const { return platform::headless_beeps() - beeps_before; }

    // Row b of page (1-based page number) as laid out, 102 columns wide.
    static std::string model_row(int page, int b) {
        const int margin = page % 2 == 1 ? 7 : 5;
        std::string s(102, ' ');
        if (b == 1) s.replace(margin, 80, std::string(80, '\xc4'));
        if (b >= 2 && b < 2 + text_lines) s.replace(margin, 80, text_line(page, b - 1));
        return s;
    }

    // The 23 view rows show page rows top.. from column first; the frame
    // is whole (nothing scrolled).
    void expect_view(int page, int top, int first) {
        for (int r = 1; r <= 23; ++r) {
            if (top + r - 1 == 0) continue;  // the title line has its own test
            EXPECT_EQ(row(r + 1).substr(1, 78), model_row(page, top + r - 1).substr(first, 78))
                << "view row " << r;
        }
        EXPECT_EQ(row(25)[0], '\xc0');
        EXPECT_EQ(row(25)[79], '\xd9');
    }
};

// With signature (1-based), the title of a booklet folded as signatures.
std::string title_of(int page, int sheet, int top, int first, int signature = 0) {
    return " Preview page " + std::to_string(page) + ", sheet " + std::to_string(sheet) +
           (signature > 0 ? ", sig. " + std::to_string(signature) : "") + ", lines " +
           std::to_string(top + 1) + "-" + std::to_string(top + 23) + ", cols. " +
           std::to_string(first + 1) + "-" + std::to_string(first + 78) +
           ", F1=Help, ESC=exit ";
}

struct MoveCase {
    const char* name;
    std::vector<std::uint16_t> keys;
    int page, top, first, beeps;
};

TEST_F(PreviewTest, KeysMoveTheViewAndStopAtTheEdges) {
    const int foot = page_length - 23;
    const int right_edge = page_width - 78;
    std::vector<std::uint16_t> all_right(right_edge + 1, keys::right);
    std::vector<MoveCase> cases = {
        {"start", {}, 1, 0, 0, 0},
        {"down one row", {keys::down}, 1, 1, 0, 0},
        {"down and up", {keys::down, keys::down, keys::up}, 1, 1, 0, 0},
        {"up on the first row of page 1", {keys::up}, 1, 0, 0, 0},
        {"end", {keys::end}, 1, foot, 0, 0},
        {"down at the foot goes to the next page", {keys::end, keys::down}, 2, 0, 0, 1},
        {"up on the first row of page 2", {keys::pgdn, keys::up}, 1, foot, 0, 1},
        {"page up from the head of page 3", {keys::pgdn, keys::pgdn, keys::pgup}, 2, foot, 0, 0},
        {"page up from inside page 3",
         {keys::pgdn, keys::pgdn, keys::down, keys::down, keys::pgup}, 2, foot, 0, 0},
        {"page down from the foot", {keys::end, keys::pgdn}, 2, 0, 0, 0},
        {"page down on the last page", {keys::pgdn, keys::pgdn, keys::pgdn}, 3, 0, 0, 0},
        {"down on the last row of the last page",
         {keys::pgdn, keys::pgdn, keys::end, keys::down}, 3, foot, 0, 0},
        {"page up on page 1", {keys::pgup}, 1, 0, 0, 0},
        {"right stops at the page width", all_right, 1, 0, right_edge, 0},
        {"left stops at column 1", {keys::right, keys::left, keys::left}, 1, 0, 0, 0},
        {"page change keeps the column", {keys::right, keys::right, keys::pgdn}, 2, 0, 2, 0},
        {"scrolled rows follow the column", {keys::right, keys::down, keys::down}, 1, 2, 1, 0},
        {"home", {keys::right, keys::down, keys::home}, 1, 0, 0, 0},
        {"end goes back to column 1", {keys::right, keys::end}, 1, foot, 0, 0},
    };
    use_pages(3);
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        beeps_before = platform::headless_beeps();
        for (std::uint16_t k : c.keys) keys(k);
        run_until_waiting(shell::preview_first_page);
        EXPECT_NE(row(1).find(title_of(c.page, 1, c.top, c.first)), std::string::npos) << row(1);
        expect_view(c.page, c.top, c.first);
        EXPECT_EQ(beeps(), c.beeps);
        EXPECT_EQ(shell::job().document.analysis.preview_page, c.page - 1);
        restart();
    }
}

TEST_F(PreviewTest, HeaderShowsThePageNumberAtTheOuterEdge) {
    use_pages(3);
    // Page 1 is a right-hand page: its number ends at column 7 + 80 - 1.
    for (int k = 0; k < 9; ++k) keys(keys::right);
    run_until_waiting(shell::preview_first_page);
    EXPECT_EQ(row(2).substr(1, 78), std::string(72, ' ') + "Page 1");
    restart();
    // Page 2 is a left-hand page: its number starts at column 5.
    keys(keys::pgdn);
    run_until_waiting(shell::preview_first_page);
    EXPECT_EQ(row(2).substr(1, 78), "     Page 2" + std::string(67, ' '));
}

TEST_F(PreviewTest, TitleNamesTheSheetOfThePage) {
    use_pages(6);  // two sheets: pages 1, 2 on sheet 1, pages 3 to 6 on sheet 2
    const int sheet[] = {1, 1, 2, 2, 2, 2};
    for (int p = 1; p <= 6; ++p) {
        for (int k = 1; k < p; ++k) keys(keys::pgdn);
        run_until_waiting(shell::preview_first_page);
        EXPECT_NE(row(1).find(title_of(p, sheet[p - 1], 0, 0)), std::string::npos) << row(1);
        restart();
    }
}

TEST_F(PreviewTest, InSignaturesTheTitleNamesTheSheetAndItsSignature) {
    use_pages(10);  // signatures of 2 sheets: pages 1 to 8, then 9 and 10 on sheet 3
    shell::job().folding.signature_sheets = 2;
    const int sheet[] = {1, 1, 2, 2, 2, 2, 1, 1, 3, 3};
    for (int p : {1, 3, 7, 8, 9, 10}) {
        for (int k = 1; k < p; ++k) keys(keys::pgdn);
        run_until_waiting(shell::preview_first_page);
        EXPECT_NE(row(1).find(title_of(p, sheet[p - 1], 0, 0, p <= 8 ? 1 : 2)), std::string::npos)
            << row(1);
        restart();
    }
}

TEST_F(PreviewTest, LastPageStartsOnTheLastPageWithText) {
    use_pages(5);  // the last sheet has three blank pages, never shown
    keys(keys::pgdn);
    run_until_waiting(shell::preview_last_page);
    EXPECT_NE(row(1).find(title_of(5, 2, 0, 0)), std::string::npos) << row(1);
    expect_view(5, 0, 0);
}

TEST_F(PreviewTest, AnyKeyWithoutAFunctionShowsTheHelp) {
    use_pages(2);
    for (std::uint16_t k : {keys::f1, std::uint16_t('x'), keys::f10}) {
        SCOPED_TRACE(k);
        keys(keys::down, k);
        run_until_waiting(shell::preview_first_page);
        EXPECT_TRUE(screen_shows("\xc4 Preview Help \xc4"));
        EXPECT_TRUE(screen_shows(" Cursor Left/Right - Scroll preview horizontally"));
        EXPECT_TRUE(screen_shows(" Press a key to return to preview page "));
        restart();
    }
    // The help's key goes back to the view as it was.
    keys(keys::down, keys::f1, 'q');
    run_until_waiting(shell::preview_first_page);
    EXPECT_FALSE(screen_shows("Preview Help"));
    expect_view(1, 1, 0);
}

TEST_F(PreviewTest, EscClosesTheViewAndTheDocument) {
    use_pages(2);
    keys(keys::pgdn, keys::esc);
    shell::preview_first_page();
    EXPECT_EQ(tui::top_window(), shell::status_window);
    EXPECT_FALSE(engine::document_is_open(shell::job().document));
    EXPECT_EQ(shell::job().document.analysis.preview_page, 1);
}

TEST_F(PreviewTest, SetPageStartsFromTheChosenPage) {
    use_pages(4);
    keys('3', keys::enter);
    run_until_waiting(shell::preview_set_page);
    EXPECT_NE(row(1).find(title_of(3, 1, 0, 0)), std::string::npos) << row(1);
    expect_view(3, 0, 0);
}

TEST_F(PreviewTest, SetPageOffersThePageLastViewed) {
    use_pages(4);
    keys(keys::pgdn, keys::pgdn, keys::esc);
    shell::preview_first_page();
    run_until_waiting(shell::preview_set_page);
    EXPECT_TRUE(screen_shows("\xc4 Set preview page \xc4"));
    EXPECT_NE(row(11).find("Select page :- 3"), std::string::npos) << row(11);
    restart();
    keys(keys::enter);
    run_until_waiting(shell::preview_set_page);
    EXPECT_NE(row(1).find(title_of(3, 1, 0, 0)), std::string::npos) << row(1);
}

TEST_F(PreviewTest, SetPageRefusesPagesWithoutText) {
    use_pages(3);  // one sheet: pages 1 to 3 have text, page 4 is blank
    for (const char* typed : {"4", "0"}) {
        SCOPED_TRACE(typed);
        platform::headless_push_text(typed);
        keys(keys::enter);
        run_until_waiting(shell::preview_set_page);
        EXPECT_TRUE(screen_shows("Invalid page number"));
        restart();
    }
    // After the message the entry asks again.
    platform::headless_push_text("4");
    keys(keys::enter, ' ', '2', keys::enter);
    run_until_waiting(shell::preview_set_page);
    EXPECT_NE(row(1).find(title_of(2, 1, 0, 0)), std::string::npos) << row(1);
}

// A text that ends at once has no page: no view opens, and no page is
// asked for, as printing it prints nothing.
TEST_F(PreviewTest, DocumentWithoutPagesShowsNothing) {
    for (bool (*command)() : {shell::preview_first_page, shell::preview_last_page, shell::preview_set_page}) {
        write_file(dir + "/doc.txt", "\x1a never read");
        shell::job().document.name = "doc.txt";
        EXPECT_TRUE(command());
        EXPECT_EQ(shell::job().document.analysis.page_count, 0);
        EXPECT_EQ(tui::top_window(), shell::status_window);
        EXPECT_FALSE(engine::document_is_open(shell::job().document));
    }
}

TEST_F(PreviewTest, SetPageEscShowsNothing) {
    use_pages(2);
    keys(keys::esc);
    shell::preview_set_page();
    EXPECT_EQ(tui::top_window(), shell::status_window);
    EXPECT_FALSE(engine::document_is_open(shell::job().document));
    EXPECT_EQ(shell::job().document.analysis.preview_page, 0);
}

}  // namespace
