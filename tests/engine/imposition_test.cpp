#include <string>

#include "engine_fixture.h"
#include "platform/keys.h"

using namespace engine;
using engine_test::EngineTest;

namespace {

TEST(Imposition, WorkedSixPageBooklet) {
    // Pages from 0: page 7 and 6 are the blank pages that fill sheet 1.
    EXPECT_EQ(first_side_pages(0, 2).left, 7);
    EXPECT_EQ(first_side_pages(0, 2).right, 0);
    EXPECT_EQ(first_side_pages(1, 2).left, 5);
    EXPECT_EQ(first_side_pages(1, 2).right, 2);
    EXPECT_EQ(second_side_pages(1, 2).left, 3);
    EXPECT_EQ(second_side_pages(1, 2).right, 4);
    EXPECT_EQ(second_side_pages(0, 2).left, 1);
    EXPECT_EQ(second_side_pages(0, 2).right, 6);
    const int sheet_for_page[8] = {0, 0, 1, 1, 1, 1, 0, 0};
    for (int p = 0; p < 8; ++p) EXPECT_EQ(sheet_of_page(p, 2), sheet_for_page[p]) << p;
}

TEST(Imposition, EveryPageOnceAndOnItsSheet) {
    for (int sheets : {1, 3, 125}) {
        std::vector<int> seen(4 * sheets, 0);
        for (int i = 0; i < sheets; ++i) {
            for (PagePair pair : {first_side_pages(i, sheets), second_side_pages(i, sheets)}) {
                ++seen[pair.left];
                ++seen[pair.right];
                EXPECT_EQ(sheet_of_page(pair.left, sheets), i);
                EXPECT_EQ(sheet_of_page(pair.right, sheets), i);
            }
        }
        for (int count : seen) EXPECT_EQ(count, 1);
    }
    EXPECT_EQ(first_side_pages(0, 1).left, 3);  // one-page document
    EXPECT_EQ(first_side_pages(0, 1).right, 0);
    EXPECT_EQ(second_side_pages(0, 1).left, 1);
    EXPECT_EQ(second_side_pages(0, 1).right, 2);
    EXPECT_EQ(first_side_pages(0, 125).left, 499);  // pages 500 and 1
}

class SelectionTest : public EngineTest {
protected:
    void analyse_pages(int pages) {
        std::string text;
        for (int i = 0; i < pages; ++i) text += "page\f";
        use_document(text);
        ASSERT_EQ(analyse(), 1);
        close_document();
        ASSERT_EQ(analysis.page_count, pages);
    }
};

TEST_F(SelectionTest, SelectionLine) {
    analyse_pages(20);  // five sheets
    EXPECT_EQ(selection_line(), "All sheets both sides selected");
    sheet_selection.first_sheet = sheet_selection.last_sheet = 2;
    select_first_side();
    EXPECT_EQ(selection_line(), "Sheet 3 first side only selected");
    sheet_selection.first_sheet = 1;
    sheet_selection.last_sheet = 3;
    select_second_side();
    EXPECT_EQ(selection_line(), "Sheets 2 to 4 second side only selected");
    select_both_sides();
    EXPECT_EQ(sheet_selection.print_first_side + sheet_selection.print_second_side, 2);
}

TEST_F(SelectionTest, SheetEntryByPage) {
    analyse_pages(8);
    std::int16_t sheet = 0;
    // Down to the page field, page 7, back with the computed sheet, accept.
    platform::headless_push_key(platform::keys::down);
    platform::headless_push_text("7\r\r");
    EXPECT_EQ(enter_sheet(" Single sheet ", sheet), 1);
    EXPECT_EQ(sheet, 0);
    platform::headless_push_key(platform::keys::down);
    platform::headless_push_text("5\r\r");
    EXPECT_EQ(enter_sheet(" Single sheet ", sheet), 1);
    EXPECT_EQ(sheet, 1);
    EXPECT_TRUE(platform::headless_keys().empty());
}

TEST_F(SelectionTest, SheetEntryScreen) {
    analyse_pages(8);
    std::int16_t sheet = 1;
    screen_when_waiting([&] { enter_sheet(" Single sheet ", sheet); });
    // Outer frame at columns 16 to 64, rows 6 to 13; the text from interior
    // column 2, the fields at interior column 11.
    const std::string top = row_text(6);
    EXPECT_EQ(top[15], '\xda');
    EXPECT_EQ(top[63], '\xbf');
    EXPECT_NE(top.find(" Single sheet "), std::string::npos);
    EXPECT_EQ(row_text(13)[15], '\xc0');
    EXPECT_EQ(row_text(7).substr(16, 47), " Enter the sheet number. If you don't know the ");
    EXPECT_EQ(row_text(8).substr(16, 45), " sheet number, press CURSOR DOWN and enter a ");
    EXPECT_EQ(row_text(9).substr(16, 46), " page number. The computer will calculate the ");
    EXPECT_EQ(row_text(10).substr(16, 32), " relevant sheet number for you. ");
    // The current sheet + 1 is the default; the page field starts blank.
    EXPECT_EQ(row_text(11).substr(16, 14), " Sheet :- 2   ");
    EXPECT_EQ(row_text(12).substr(16, 14), " Page  :-     ");
    const ColourScheme& c = settings.colour_scheme;
    EXPECT_EQ(platform::cell_at(18, 11).attr, c[5] * 16 + c[4]);
}

TEST_F(SelectionTest, SheetEntryRefusals) {
    analyse_pages(6);
    std::int16_t sheet = 1;
    // Sheet 3 of 2 refused, then page 7 beyond the 6 pages refused, then Esc.
    platform::headless_push_text("3\r ");
    platform::headless_push_key(platform::keys::down);
    platform::headless_push_text("7\r ");
    platform::headless_push_key(platform::keys::esc);
    EXPECT_EQ(enter_sheet(" Single sheet ", sheet), 27);
    EXPECT_EQ(sheet, 1);
    EXPECT_TRUE(platform::headless_keys().empty());
}

TEST_F(SelectionTest, GroupOfSheets) {
    analyse_pages(20);
    // First 2, last 1: adjusted to 2..2 with the message.
    platform::headless_push_text("2\r1\r ");
    select_group_of_sheets();
    EXPECT_EQ(sheet_selection.first_sheet, 1);
    EXPECT_EQ(sheet_selection.last_sheet, 1);
    EXPECT_TRUE(platform::headless_keys().empty());

    // Esc in the second entry leaves both ends.
    platform::headless_push_text("4\r");
    platform::headless_push_key(platform::keys::esc);
    select_group_of_sheets();
    EXPECT_EQ(sheet_selection.first_sheet, 1);
    EXPECT_EQ(sheet_selection.last_sheet, 1);

    platform::headless_push_text("2\r4\r");
    select_group_of_sheets();
    EXPECT_EQ(sheet_selection.first_sheet, 1);
    EXPECT_EQ(sheet_selection.last_sheet, 3);

    // One sheet: the entry starts on the first sheet, Esc changes nothing.
    struct Step {
        const char* keys;
        int first, last;
    };
    for (const Step& step : {Step{"\x1b", 1, 3}, Step{"\r", 1, 1}, Step{"5\r", 4, 4}}) {
        platform::headless_push_text(step.keys);
        select_one_sheet();
        EXPECT_EQ(sheet_selection.first_sheet, step.first) << step.keys;
        EXPECT_EQ(sheet_selection.last_sheet, step.last) << step.keys;
    }

    select_whole_side();
    EXPECT_EQ(sheet_selection.first_sheet, 0);
    EXPECT_EQ(sheet_selection.last_sheet, 4);
    EXPECT_EQ(shell::document_stream, nullptr);
}

}  // namespace
