// The title line dialog: its window, and the old title kept after Esc.
#include <string>

#include "shell/command_fixture.h"
#include "shell/commands.h"

using namespace engine;

namespace {

class TitleTest : public command_test::CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        shell::job().title.typed = "/f, /d";
    }
};

TEST_F(TitleTest, EditTitleScreen) {
    screen_when_waiting([] { shell::edit_title(); });
    const std::string top = row_text(3);
    EXPECT_EQ(top[4], '\xda');
    EXPECT_EQ(top[75], '\xbf');
    EXPECT_NE(top.find(" Enter title line "), std::string::npos);
    EXPECT_EQ(row_text(6)[4], '\xc0');
    EXPECT_EQ(row_text(4).substr(5, 38), " /f=filename  /d=date  /t=time  //=/  ");
    // The field follows the help line's last blank: interior column 2.
    EXPECT_EQ(row_text(5).substr(5, 8), " /f, /d ");
}

TEST_F(TitleTest, EditTitleKeepsTheOldTextAfterEsc) {
    platform::headless_push_text("new/t\r");
    shell::edit_title();
    EXPECT_EQ(shell::job().title.typed, "new/t");
    platform::headless_push_text("zzz");
    platform::headless_push_key(27);
    shell::edit_title();
    EXPECT_EQ(shell::job().title.typed, "new/t");
    EXPECT_EQ(tui::top_window(), shell::status_window);
}

}  // namespace
