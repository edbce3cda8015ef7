// The Select menu's sheet entries: the dialog, its refusals, the page step
// and the group that is put in order.
#include <string>

#include "platform/keys.h"
#include "shell/command_fixture.h"
#include "shell/commands.h"

using namespace engine;

namespace {

class SelectionTest : public command_test::CommandTest {};

TEST_F(SelectionTest, SheetEntryByPage) {
    analyse_pages(8);
    std::int16_t sheet = 0;
    // Down to the page field, page 7, back with the computed sheet, accept.
    platform::headless_push_key(platform::keys::down);
    platform::headless_push_text("7\r\r");
    EXPECT_EQ(shell::enter_sheet(" Single sheet ", sheet), 1);
    EXPECT_EQ(sheet, 0);
    platform::headless_push_key(platform::keys::down);
    platform::headless_push_text("5\r\r");
    EXPECT_EQ(shell::enter_sheet(" Single sheet ", sheet), 1);
    EXPECT_EQ(sheet, 1);
    EXPECT_TRUE(platform::headless_keys().empty());
}

TEST_F(SelectionTest, SheetEntryByPageFollowsTheSignatures) {
    analyse_pages(20);  // five sheets, in signatures of 2, 2 and 1
    shell::job().folding.signature_sheets = 2;
    struct Case {
        const char* page;
        std::int16_t sheet;  // 0-based
    };
    const Case cases[] = {{"10", 2}, {"15", 2}, {"13", 3}, {"20", 4}, {"8", 0}};
    for (const Case& c : cases) {
        std::int16_t sheet = 0;
        platform::headless_push_key(platform::keys::down);
        platform::headless_push_text(std::string(c.page) + "\r\r");
        EXPECT_EQ(shell::enter_sheet(" Single sheet ", sheet), 1);
        EXPECT_EQ(sheet, c.sheet) << "page " << c.page;
    }
    EXPECT_TRUE(platform::headless_keys().empty());
}

TEST_F(SelectionTest, SheetEntryScreen) {
    analyse_pages(8);
    std::int16_t sheet = 1;
    screen_when_waiting([&] { shell::enter_sheet(" Single sheet ", sheet); });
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
    const ColourScheme& c = shell::job().settings.colour_scheme;
    EXPECT_EQ(platform::cell_at(18, 11).attr, c.information.text.background * 16 + c.information.text.foreground);
}

TEST_F(SelectionTest, SheetEntryRefusals) {
    analyse_pages(6);
    std::int16_t sheet = 1;
    // Sheet 3 of 2 refused, then page 7 beyond the 6 pages refused, then Esc.
    platform::headless_push_text("3\r ");
    platform::headless_push_key(platform::keys::down);
    platform::headless_push_text("7\r ");
    platform::headless_push_key(platform::keys::esc);
    EXPECT_EQ(shell::enter_sheet(" Single sheet ", sheet), 27);
    EXPECT_EQ(sheet, 1);
    EXPECT_TRUE(platform::headless_keys().empty());
}

TEST_F(SelectionTest, GroupOfSheets) {
    analyse_pages(20);
    // First 2, last 1: adjusted to 2..2 with the message.
    platform::headless_push_text("2\r1\r ");
    shell::select_group_of_sheets();
    EXPECT_EQ(shell::job().selection.first_sheet, 1);
    EXPECT_EQ(shell::job().selection.last_sheet, 1);
    EXPECT_TRUE(platform::headless_keys().empty());

    // Esc in the second entry leaves both ends.
    platform::headless_push_text("4\r");
    platform::headless_push_key(platform::keys::esc);
    shell::select_group_of_sheets();
    EXPECT_EQ(shell::job().selection.first_sheet, 1);
    EXPECT_EQ(shell::job().selection.last_sheet, 1);

    platform::headless_push_text("2\r4\r");
    shell::select_group_of_sheets();
    EXPECT_EQ(shell::job().selection.first_sheet, 1);
    EXPECT_EQ(shell::job().selection.last_sheet, 3);

    // One sheet: the entry starts on the first sheet, Esc changes nothing.
    struct Step {
        const char* keys;
        int first, last;
    };
    for (const Step& step : {Step{"\x1b", 1, 3}, Step{"\r", 1, 1}, Step{"5\r", 4, 4}}) {
        platform::headless_push_text(step.keys);
        shell::select_one_sheet();
        EXPECT_EQ(shell::job().selection.first_sheet, step.first) << step.keys;
        EXPECT_EQ(shell::job().selection.last_sheet, step.last) << step.keys;
    }

    shell::select_whole_side();
    EXPECT_EQ(shell::job().selection.first_sheet, 0);
    EXPECT_EQ(shell::job().selection.last_sheet, 4);
    EXPECT_FALSE(document_is_open(shell::job().document));
}

}  // namespace
