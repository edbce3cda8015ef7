/*
 * Checks how a typed title is expanded and how two pages are laid side by side for printing, with
 * title, page numbers, rule and text in fixed character cells. A layout test loads a document,
 * analyses it, expands the title and then composes a side into the job's left and right buffers,
 * which are compared as strings. The order matters: composing relies on the analysed pages and the
 * expanded title already held in the shared job.
 */
#include <string>

#include "engine/compose.h"
#include "engine_fixture.h"

using namespace engine;
using engine_test::EngineTest;

namespace {

// Single-digit values show the zero padding, and a day that differs from the month shows that the
// day comes first: 05/03/1992, 09:07.
platform::LocalTime march_5_1992() {
    platform::LocalTime t;
    t.day = 5;
    t.month = 3;
    t.year = 1992;
    t.hour = 9;
    t.minute = 7;
    return t;
}

// The default count takes a whole row, so a nonzero start needs its own count or the range runs
// past the row's end.
std::string row_of(const PageBuffer& b, int row, int from = 0, int count = page_buffer_columns) {
    return std::string(b[row].begin() + from, b[row].begin() + from + count);
}

class ComposeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        job.title.typed = "/f, /d";
    }
    // The fixed time keeps the results independent of the clock. The document name is read here,
    // so it must be set before this call.
    void set_title(const char* typed) {
        job.title.typed = typed;
        expand_title(job, march_5_1992());
    }
};

TEST_F(ComposeTest, TitleExpansion) {
    struct Case {
        const char* typed;
        const char* document;
        const char* expected;
    };
    // Codes work in either case, a doubled slash gives one slash, an unknown code loses only its
    // slash, and an empty document name becomes "Filename".
    const Case cases[] = {
        {"/f, /d", "REPORT.TXT", "REPORT.TXT, 05/03/1992"},
        {"/F at /T", "", "Filename at 09:07"},
        {"50//50 /x", "", "50/50 x"},
        {"/D/", "", "05/03/1992"},  // a slash at the end ends the title
    };
    for (const Case& c : cases) {
        job.document.name = c.document;
        set_title(c.typed);
        EXPECT_EQ(job.title.expanded, c.expected) << c.typed;
    }
    // Never more than 68 characters, whatever the codes insert.
    job.document.name.assign(100, 'n');
    // "ab" and the 100-character name already pass the limit before the date; the check of the
    // first characters shows that the front is kept.
    set_title("ab/f/d");
    EXPECT_EQ(job.title.expanded.size(), 68u);
    EXPECT_EQ(std::string(job.title.expanded).substr(0, 4), "abnn");
}

TEST_F(ComposeTest, HeaderWithTitleAndPageNumbers) {
    use_document("left text\fright text\f");
    ASSERT_EQ(analyse(), 1);
    // The arguments are zero-based page indexes, left then right: 1 and 0 give "Page 2" beside
    // "Page 1".
    set_title("T");
    // Defaults: header, 80 columns, left page from column 5, right from 7.
    ASSERT_EQ(compose_side(job, 1, 0), 1);
    const std::string rule(80, '\xc4');
    // The halves mirror each other, with numbers at the outer edges and titles towards the fold: 6
    // + 73 + 1 fills 80 columns.
    EXPECT_EQ(row_of(job.composed.left, 0, 5, 80), "Page 2" + std::string(73, ' ') + "T");
    EXPECT_EQ(row_of(job.composed.right, 0, 7, 80), "T" + std::string(73, ' ') + "Page 1");
    EXPECT_EQ(row_of(job.composed.left, 1, 5, 80), rule);
    EXPECT_EQ(row_of(job.composed.right, 1, 7, 80), rule);
    EXPECT_EQ(row_of(job.composed.left, 2, 0, 16), "     right text ");
    EXPECT_EQ(row_of(job.composed.right, 2, 0, 16), "       left text");
    EXPECT_EQ(row_of(job.composed.left, 0, 0, 5), "     ");
    EXPECT_EQ(row_of(job.composed.left, 0, 85, 17), std::string(17, ' '));
    EXPECT_EQ(row_of(job.composed.left, 70), std::string(102, ' '));

    // No title: each number alone at the outer edge, the rules full width.
    set_title("");
    // Composing again into the same buffers must also clear the earlier title.
    ASSERT_EQ(compose_side(job, 1, 0), 1);
    EXPECT_EQ(row_of(job.composed.left, 0, 5, 80), "Page 2" + std::string(74, ' '));
    EXPECT_EQ(row_of(job.composed.right, 0, 7, 80), std::string(74, ' ') + "Page 1");
    EXPECT_EQ(row_of(job.composed.left, 1, 5, 80), rule);
    EXPECT_EQ(row_of(job.composed.right, 1, 7, 80), rule);
}

TEST_F(ComposeTest, TitleLeftOutWhenItDoesNotFit) {
    set_columns(job, 60, 5, 5);
    use_document("a");
    ASSERT_EQ(analyse(), 1);
    // A title needs one space before the number: 53 + 1 + 6 is exactly 60, while 54 leaves no room
    // for the space.
    for (int length : {53, 54}) {  // "Page 1" + 54 reaches the 60 columns
        std::string title(length, 't');
        set_title(title.c_str());
        ASSERT_EQ(compose_side(job, 3, 0), 1);
        std::string expected = length == 53 ? title + " Page 1" : std::string(54, ' ') + "Page 1";
        // The narrower right page keeps its outer edge: 27 + 60 ends at column 87, as 7 + 80 does
        // by default.
        EXPECT_EQ(row_of(job.composed.right, 0, 27, 60), expected) << length;
    }
    set_title("");
    ASSERT_EQ(compose_side(job, 3, 0), 1);
    EXPECT_EQ(row_of(job.composed.right, 0, 27, 60), std::string(54, ' ') + "Page 1");
}

TEST_F(ComposeTest, BlankPagesCarryTitlesOnlyWhenAsked) {
    use_document("only page");
    ASSERT_EQ(analyse(), 1);
    set_title("T");
    ASSERT_EQ(compose_side(job, 3, 0), 1);  // blank page 4 on the left
    EXPECT_EQ(row_of(job.composed.left, 0), std::string(102, ' '));
    EXPECT_EQ(row_of(job.composed.left, 1), std::string(102, ' '));
    EXPECT_EQ(row_of(job.composed.right, 2, 7, 9), "only page");

    job.settings.header_on_blank_pages = 1;
    ASSERT_EQ(compose_side(job, 3, 0), 1);
    EXPECT_EQ(row_of(job.composed.left, 0, 5, 80), "Page 4" + std::string(73, ' ') + "T");
    EXPECT_EQ(row_of(job.composed.left, 1, 5, 80), std::string(80, '\xc4'));
}

TEST_F(ComposeTest, FooterBelowTheText) {
    // Text fills rows 0 to 54, so the footer's rule falls on row 55 and its title on row 56.
    set_lines(job, 55, 0, 2);
    use_document("first line");
    ASSERT_EQ(analyse(), 1);
    set_title("T");
    ASSERT_EQ(compose_side(job, 3, 0), 1);
    EXPECT_EQ(row_of(job.composed.right, 0, 7, 10), "first line");
    EXPECT_EQ(row_of(job.composed.right, 55, 7, 80), std::string(80, '\xc4'));
    EXPECT_EQ(row_of(job.composed.right, 56, 7, 80), "T" + std::string(73, ' ') + "Page 1");

    set_lines(job, 50, 3, 1);  // a top margin moves the whole block down
    // The page length went from 55 to 50 lines, which can move page breaks, so the document is
    // analysed again before composing.
    ASSERT_EQ(analyse(), 1);
    ASSERT_EQ(compose_side(job, 3, 0), 1);
    EXPECT_EQ(row_of(job.composed.right, 3, 7, 1), "T");
    EXPECT_EQ(row_of(job.composed.right, 5, 7, 10), "first line");
}

}  // namespace
