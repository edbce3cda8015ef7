// The analysis as the operator sees it: the counts on the status window,
// also behind a refusal, and the name question of the file entry dialog.
#include <string>

#include "platform/keys.h"
#include "shell/command_fixture.h"
#include "shell/commands.h"

using namespace engine;
using command_test::CommandTest;
using command_test::line_of;

namespace {

class AnalyseCommandTest : public CommandTest {};

TEST_F(AnalyseCommandTest, TooManyPagesShowsTheCountBehindTheMessage) {
    std::string page;
    for (int i = 0; i < 55; ++i) page += line_of(70);
    std::string too_many;
    for (int i = 0; i < 500; ++i) too_many += page;
    use_document(too_many);
    std::string screen = screen_when_waiting([&] { analyse(); });
    EXPECT_TRUE(shows(screen, "Too many pages, 500 is maximum"));
    // Behind the message the status counts the page that would not fit.
    EXPECT_EQ(row_text(17).substr(4, 22), "500 pages, 125 sheets ");
    use_document(too_many);
    platform::headless_push_key(' ');
    EXPECT_EQ(analyse(), -1);
    EXPECT_FALSE(document_is_open());
    EXPECT_TRUE(platform::headless_keys().empty());
}

TEST_F(AnalyseCommandTest, EmptyFileIsRefusedInTheErrorBox) {
    use_document("");
    EXPECT_TRUE(shows(screen_when_waiting([&] { analyse(); }), "File is 0 bytes long"));
    platform::headless_push_key(' ');
    EXPECT_EQ(analyse(), -1);
    EXPECT_FALSE(analysis.analysed);
}

TEST_F(AnalyseCommandTest, NoNameAsksForOne) {
    platform::headless_push_key(platform::keys::esc);
    EXPECT_EQ(open_document(), -1);  // Esc: no message
    EXPECT_TRUE(platform::headless_keys().empty());

    command_test::write_file(dir + "/typed.txt", "text");
    platform::headless_push_text(dir + "/typed.txt\r");
    EXPECT_EQ(open_document(), 1);
    EXPECT_TRUE(document_is_open());
    EXPECT_EQ(document_name, dir + "/typed.txt");
}

TEST_F(AnalyseCommandTest, AnalyseCommand) {
    platform::headless_push_key(platform::keys::esc);  // no name, and none given
    shell::analyse_command();
    EXPECT_FALSE(analysis.analysed);
    EXPECT_TRUE(platform::headless_keys().empty());

    use_document("a\fb\fc");
    shell::analyse_command();
    EXPECT_TRUE(analysis.analysed);
    EXPECT_EQ(analysis.page_count, 3);
    EXPECT_FALSE(document_is_open());
    EXPECT_EQ(row_text(17).substr(4, 18), "3 pages, 1 sheet  ");
    EXPECT_EQ(row_text(18).substr(4, 31), "All sheets both sides selected ");
}

}  // namespace
