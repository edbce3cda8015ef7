#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform/screen.h"
#include "shell/help_text.h"

using namespace shell;

// Every page, written into a window interior of the help window's size,
// must keep its body on rows 3 to 20 and never break a word across rows.
TEST(HelpText, EveryPageFitsTheWindowAndWrapsBetweenWords) {
    for (int i = 0; i < help_page_count; ++i) {
        platform::start_headless();
        platform::set_clip(4, 3, 77, 23);  // 74 x 21
        const HelpPage& page = help_page(i);
        platform::goto_xy(page.column, 1);
        platform::put_string(page.text);
        EXPECT_LE(platform::where_y(), 20) << "page " << i + 1;
        EXPECT_EQ(platform::headless_row_text(4).substr(3, 1), " ") << "row 2 is empty";
        for (int row = 3; row <= 22; ++row) {
            std::string_view r = platform::headless_row_text(row).substr(3, 74);
            std::string_view next = platform::headless_row_text(row + 1).substr(3, 74);
            bool word_split = r.back() != ' ' && next.front() != ' ';
            EXPECT_FALSE(word_split) << "page " << i + 1 << " row " << row - 2;
        }
    }
}

TEST(HelpText, HeadingsAreCentredInTheInterior) {
    for (int i = 0; i < help_page_count; ++i) {
        const HelpPage& page = help_page(i);
        auto heading_len = static_cast<int>(page.text.find('\r'));
        int centre = (74 - heading_len) / 2 + 1;
        EXPECT_NEAR(page.column, centre, 1) << "page " << i + 1;
    }
}
