// The analysis as the operator sees it: the counts on the status window,
// also behind a refusal, and the name question of the file entry dialog.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/keys.h"
#include "shell/command_fixture.h"
#include "shell/commands.h"
#include "support/environment.h"

using namespace engine;
using command_test::CommandTest;
using command_test::line_of;

namespace {

class AnalyseCommandTest : public CommandTest {};

// The first open of a large document reads it whole to choose its charset:
// the status window counts that look on its row 3, drawn under a window
// above it, which stays above; Esc, then Esc at the question, stops it.
TEST_F(AnalyseCommandTest, LookAtALargeDocumentCountsUnderTheWindowsAbove) {
    const support::ScopedEnv charset{"FOLDREX_CHARSET", std::nullopt};
    use_document("");
    std::filesystem::resize_file(shell::job().document.name, 20u << 20);
    // Over the status window's top rows, clear of its row 3.
    const int above =
        shell::open_class_window(40, 12, 70, 16, shell::information_colours, tui::BorderKind::single, " Above ");

    platform::headless_push_key(platform::keys::esc);
    platform::headless_push_later();
    platform::headless_push_key(platform::keys::esc);
    EXPECT_TRUE(shell::analyse_command());
    EXPECT_FALSE(shell::job().document.analysis.analysed);
    EXPECT_FALSE(document_is_open(shell::job().document));
    EXPECT_TRUE(platform::headless_keys().empty());
    EXPECT_EQ(tui::top_window(), above);
    EXPECT_EQ(tui::window_entry(static_cast<std::int16_t>(shell::status_window))->next_up, above);

    // The first count comes after 4 MiB of the 20 (the question box covers
    // the rest of the row): the look that chooses the charset says what it
    // is, the analysis after it counts what it has read.
    for (const std::string chosen : {"auto", "cp437"}) {
        const support::ScopedEnv setting{"FOLDREX_CHARSET", chosen};
        platform::headless_push_key(platform::keys::esc);
        const std::string screen = screen_when_waiting([&] { shell::analyse_command(); });
        EXPECT_TRUE(shows(screen, "Operator pressed Esc")) << chosen;
        EXPECT_EQ(row_text(18).substr(3, 9), chosen == "auto" ? " Checking" : " 20% read");
        platform::headless_keys().clear();
        tui::close_window(tui::top_window());
    }
}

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
    EXPECT_FALSE(document_is_open(shell::job().document));
    EXPECT_TRUE(platform::headless_keys().empty());
}

TEST_F(AnalyseCommandTest, EmptyFileIsRefusedInTheErrorBox) {
    use_document("");
    EXPECT_TRUE(shows(screen_when_waiting([&] { analyse(); }), "File is 0 bytes long"));
    platform::headless_push_key(' ');
    EXPECT_EQ(analyse(), -1);
    EXPECT_FALSE(shell::job().document.analysis.analysed);
}

TEST_F(AnalyseCommandTest, NoNameAsksForOne) {
    platform::headless_push_key(platform::keys::esc);
    EXPECT_EQ(open_document(shell::job()), -1);  // Esc: no message
    EXPECT_TRUE(platform::headless_keys().empty());

    command_test::write_file(dir + "/typed.txt", "text");
    platform::headless_push_text(dir + "/typed.txt\r");
    EXPECT_EQ(open_document(shell::job()), 1);
    EXPECT_TRUE(document_is_open(shell::job().document));
    EXPECT_EQ(shell::job().document.name, dir + "/typed.txt");
}

TEST_F(AnalyseCommandTest, AnalyseCommand) {
    platform::headless_push_key(platform::keys::esc);  // no name, and none given
    shell::analyse_command();
    EXPECT_FALSE(shell::job().document.analysis.analysed);
    EXPECT_TRUE(platform::headless_keys().empty());

    use_document("a\fb\fc");
    shell::analyse_command();
    EXPECT_TRUE(shell::job().document.analysis.analysed);
    EXPECT_EQ(shell::job().document.analysis.page_count, 3);
    EXPECT_FALSE(document_is_open(shell::job().document));
    EXPECT_EQ(row_text(17).substr(4, 18), "3 pages, 1 sheet  ");
    EXPECT_EQ(row_text(18).substr(4, 31), "All sheets both sides selected ");
}

}  // namespace
