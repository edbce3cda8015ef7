/*
 * Checks how booklet pages fall on folded sheets, then how a choice of sheets and sides is worded.
 * The imposition tests call pure functions with a sheet index and a sheet count, while the
 * selection tests change one job step by step, so each expected line depends on the calls before
 * it. Pages and sheets count from 0 in the calls, but the selection line counts sheets from 1.
 */
#include <string>

#include "engine_fixture.h"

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
    // The sheet numbers mirror about the middle: page 5 of 8 pairs with page 7 - 5 = 2, so both
    // lie on sheet 1.
    const int sheet_for_page[8] = {0, 0, 1, 1, 1, 1, 0, 0};
    for (int p = 0; p < 8; ++p) EXPECT_EQ(sheet_of_page(p, 2), sheet_for_page[p]) << p;
}

TEST(Imposition, EveryPageOnceAndOnItsSheet) {
    for (int sheets : {1, 3, 125}) {
        // Four pages go on a sheet, so 3 sheets give pages 0 to 11; a count of 0 or 2 would mean a
        // page lost or repeated.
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

class SelectionTest : public EngineTest {};

TEST_F(SelectionTest, SelectionLine) {
    analyse_pages(20);  // five sheets
    EXPECT_EQ(selection_line(job), "All sheets both sides selected");
    job.selection.first_sheet = job.selection.last_sheet = 2;
    select_first_side(job);
    EXPECT_EQ(selection_line(job), "Sheet 3 first side only selected");
    job.selection.first_sheet = 1;
    job.selection.last_sheet = 3;
    // Choosing a side keeps the sheet range, here 1 to 3, but drops the first side chosen earlier.
    select_second_side(job);
    EXPECT_EQ(selection_line(job), "Sheets 2 to 4 second side only selected");
    select_both_sides(job);
    EXPECT_EQ(job.selection.print_first_side + job.selection.print_second_side, 2);
}

TEST_F(SelectionTest, SheetRanges) {
    analyse_pages(20);
    EXPECT_TRUE(select_sheets(job, 1, 3));
    EXPECT_EQ(selection_line(job), "Sheets 2 to 4 both sides selected");
    // A last sheet before the first is raised to it, and the caller hears so.
    EXPECT_FALSE(select_sheets(job, 2, 1));
    EXPECT_EQ(selection_line(job), "Sheet 3 both sides selected");
    select_sheet(job, 4);
    EXPECT_EQ(selection_line(job), "Sheet 5 both sides selected");
    select_all_sheets(job);
    EXPECT_EQ(selection_line(job), "All sheets both sides selected");
}

}  // namespace
