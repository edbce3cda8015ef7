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

// Each page under its own heading, at the column that centres it, with the
// statements about the commands that a wrong wording would get backwards.
TEST(HelpText, PagesCarryTheirHeadingsAndKeyStatements) {
    struct Case {
        int page;
        const char* heading;
        int column;
        const char* statement;  // one screen line of the body
    };
    const Case cases[] = {
        {1, "Foldrex", 34, "LaserJet II or"},
        {2, "How to use 'Foldrex'", 28, "File/Analyse"},
        {3, "Using the menus", 30, "Alt"},
        {4, "Page layout options", 28, "Quick"},
        {5, "Custom page layout", 29, "Custom/Customise"},
        {6, "Headers and footers", 28, "/f stands for the file name"},
        {7, "Misc. options", 31, "1A hex"},
        // Each option under the menu that holds it, and the text files read.
        {7, "Misc. options", 31, "The Options menu decides how the text is read. Tabs"},
        {7, "Misc. options", 31, "The EOF menu decides what two characters mean. 1A hex"},
        {7, "Misc. options", 31, "In the Config menu, Pause between sheets"},
        {7, "Misc. options", 31, "CR LF or with a line feed alone"},
        {7, "Misc. options", 31, "UTF-8 or in code page 437"},
        {8, "Preview", 34, "at the last page with text"},
        {9, "Selecting part of a document", 24, "cursor down key and enter a page number"},
        {10, "Selecting a printer", 29, "copy test.one lpt1: /b"},
        {11, "Configuration", 31, "foldrex.cfg"},
        {11, "Configuration", 31, "Your own foldrex.cfg is used instead"},
        {12, "Colour options", 31, "Esc leaves them unchanged"},
        {13, "Printer retries", 30, "from 1 to 9"},
        {14, "Utilities", 33, "asks for a file and prints it"},
        {15, "Editing keys", 32, "Ctrl+Del"},
        {16, "First key delete mode", 27, "Config menu"},
        {17, "File pick lists", 30, "600 entries"},
        {18, "When you have finished", 27, "100Kb"},
    };
    for (const Case& c : cases) {
        const HelpPage& page = help_page(c.page - 1);
        EXPECT_EQ(page.column, c.column) << "page " << c.page;
        EXPECT_TRUE(page.text.starts_with(std::string(c.heading) + "\r\n\n")) << "page " << c.page;
        // Collapse the padding, so that a statement may run over a line end.
        std::string flat;
        for (char ch : page.text.substr(page.text.find('\n'))) {
            if (ch == '\r' || ch == '\n') ch = ' ';
            if (ch != ' ' || flat.empty() || flat.back() != ' ') flat += ch;
        }
        EXPECT_NE(flat.find(c.statement), std::string::npos) << "page " << c.page;
    }
}

TEST(HelpText, KeyLinesOfferOnlyTheStepsThatExist) {
    const std::string first = " \x11\x2d\xd9/Page Down = next, Esc = menu ";
    const std::string middle = " \x11\x2d\xd9/Page Down = next, Page Up = previous, Esc = menu ";
    const std::string last = " Page Up = previous, \x11\x2d\xd9/Esc = menu ";
    const std::pair<int, const std::string&> cases[] = {
        {1, first}, {2, middle}, {17, middle}, {18, last}};
    for (const auto& [page, line] : cases) EXPECT_EQ(help_key_line(page), line) << "page " << page;
    EXPECT_STREQ(documentation_key_line(), " \x11\x2d\xd9/Esc = menu ");
}
