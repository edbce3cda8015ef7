#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/compose.h"
#include "engine/print_run.h"
#include "shell/command_fixture.h"
#include "shell/commands.h"
#include "platform/keys.h"
#include "platform/printer.h"
#include "support/environment.h"

using namespace engine;
using namespace shell;
using command_test::CommandTest;
using command_test::read_file;

namespace {

constexpr std::uint16_t esc = platform::keys::esc;
constexpr std::uint16_t enter = platform::keys::enter;

const std::string reset = "\x1b" "E";
const std::string text_setup = "\x1b&l1O\x1b(s0P\x1b(s16.66H\x1b(10U";

// One printed line: the first width cells of each half with a four-space
// gutter, as two texts placed at their columns.
std::string laser_line(int width, int left_at, const std::string& left, int right_at,
                       const std::string& right) {
    std::string l(width, ' '), r(width, ' ');
    l.replace(left_at, left.size(), left);
    r.replace(right_at, right.size(), right);
    return l + "    " + r + "\r\n";
}

std::string blank_laser_line(int width) { return laser_line(width, 0, "", 0, ""); }

class PrintRunTest : public CommandTest {
protected:
    std::string base;
    void SetUp() override {
        CommandTest::SetUp();
        shell::job().title.typed = "T";
        base = dir + "/book";
        shell::job().settings.output_file_name = base;
        shell::job().settings.output_port = engine::OutputPort::files;
        platform::set_printer_timeout(std::chrono::milliseconds(100));
    }
    void TearDown() override {
        platform::printer_close(0);
        unsetenv("LPT1");
        CommandTest::TearDown();
    }
    // Prints to a file standing in for LPT1, which collects every side.
    std::string use_port() {
        std::string path = dir + "/lpt1";
        command_test::write_file(path, "");
        setenv("LPT1", path.c_str(), 1);
        shell::job().settings.output_port = engine::OutputPort::lpt1;
        return path;
    }
    // Documents whose pages say "page N", one page per form feed.
    void numbered_pages(int pages) {
        std::string text;
        for (int p = 1; p <= pages; ++p) text += "page " + std::to_string(p) + "\f";
        use_document(text);
    }
};

TEST_F(PrintRunTest, OnePageBookletToFiles) {
    use_document("Hello\r\nworld\x1a ignored");
    print_command();

    // Side one: blank page 4 on the left, page 1 on the right (from column
    // 7 of its half), 57 lines of 2 x 92 + 4 characters.
    std::string side_one = reset + "\x1b&l26A" + text_setup + "\x1b&l6C";
    side_one += laser_line(92, 0, "", 7, "T" + std::string(73, ' ') + "Page 1");
    side_one += laser_line(92, 0, "", 7, std::string(80, '\xc4'));
    side_one += laser_line(92, 0, "", 7, "Hello");
    side_one += laser_line(92, 0, "", 7, "world");
    for (int r = 4; r < 57; ++r) side_one += blank_laser_line(92);
    side_one += "\f" + reset;
    EXPECT_EQ(read_file(base + ".one"), side_one);

    // Side two: pages 2 and 3, both blank.
    std::string side_two = reset + "\x1b&l26A" + text_setup + "\x1b&l6C";
    for (int r = 0; r < 57; ++r) side_two += blank_laser_line(92);
    side_two += "\f" + reset;
    EXPECT_EQ(read_file(base + ".two"), side_two);

    EXPECT_FALSE(document_is_open(shell::job().document));
    EXPECT_FALSE(output_file_open(shell::job()));
    EXPECT_EQ(tui::top_window(), shell::status_window);
    EXPECT_TRUE(platform::headless_keys().empty());
}

TEST_F(PrintRunTest, LetterCloseSpacingLayout) {
    set_paper(shell::job(), 1);
    set_spacing(shell::job(), 0);  // 86 columns, 70 lines: 68 text lines + header
    set_printer(shell::job(), 0, 1);
    shell::job().settings.header_on_blank_pages = 1;
    use_document("x");
    shell::job().selection.print_second_side = 0;
    print_command();
    const PageGeometry& g = shell::job().settings.geometry;
    ASSERT_EQ(g.top_margin, 0);
    std::string side = reset + "\x1b&l2A" + text_setup + "\x1b&l5C" + "\x1b(s6V";
    const int left = g.left_page_left_margin, right = g.right_page_left_margin;
    side += laser_line(86, left, "Page 4" + std::string(73, ' ') + "T", right,
                       "T" + std::string(73, ' ') + "Page 1");
    side += laser_line(86, left, std::string(80, '\xc4'), right, std::string(80, '\xc4'));
    side += laser_line(86, left, "", right, "x");
    for (int r = 3; r < g.block_lines; ++r) side += blank_laser_line(86);
    side += "\f" + reset;
    EXPECT_EQ(read_file(base + ".one"), side);
    EXPECT_FALSE(std::filesystem::exists(base + ".two"));
}

// The halves of the first text line (row 2, below the header) of every sheet
// in a printed file of A4 wide sides.
std::vector<std::string> text_pairs(const std::string& printed) {
    std::vector<std::string> pairs;
    const std::size_t line = 2 * 92 + 4 + 2, sheet = 57 * line;
    auto cut = [](std::string s) {
        s.erase(0, s.find_first_not_of(' '));
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    };
    for (std::size_t at = printed.find("\x1b&l6C"); at != std::string::npos;
         at = printed.find("\x1b&l6C", at)) {
        at += 5;
        while (at + sheet < printed.size() && printed[at + sheet] == '\f') {
            std::string row = printed.substr(at + 2 * line, line);
            pairs.push_back(cut(row.substr(0, 92)) + "|" + cut(row.substr(96, 92)));
            at += sheet + 1;
        }
    }
    return pairs;
}

TEST_F(PrintRunTest, SelectedSheetOnly) {
    numbered_pages(12);  // three sheets
    ASSERT_EQ(analyse(), 1);
    close_document(shell::job().document);
    shell::job().selection.first_sheet = shell::job().selection.last_sheet = 1;
    print_command();
    EXPECT_EQ(text_pairs(read_file(base + ".one")), std::vector<std::string>{"page 10|page 3"});
    EXPECT_EQ(text_pairs(read_file(base + ".two")), std::vector<std::string>{"page 4|page 9"});
}

TEST_F(PrintRunTest, SheetOrderOnBothSides) {
    numbered_pages(20);  // five sheets
    ASSERT_EQ(analyse(), 1);
    close_document(shell::job().document);
    shell::job().selection.first_sheet = 1;
    shell::job().selection.last_sheet = 2;
    print_command();
    EXPECT_EQ(text_pairs(read_file(base + ".one")),
              (std::vector<std::string>{"page 18|page 3", "page 16|page 5"}));
    EXPECT_EQ(text_pairs(read_file(base + ".two")),
              (std::vector<std::string>{"page 6|page 15", "page 4|page 17"}));
}

TEST_F(PrintRunTest, PortPromptsAndPauses) {
    std::string port = use_port();
    shell::job().settings.pause_between_sheets = 1;
    numbered_pages(12);
    // Ready prompt, pauses before sheets 2 and 3, reload prompt, pauses
    // before sheets 2 and 1 of the second side; each typed when asked for.
    for (int i = 0; i < 6; ++i) {
        platform::headless_push_later();
        platform::headless_push_key(enter);
    }
    print_command();
    EXPECT_TRUE(platform::headless_keys().empty());
    EXPECT_EQ(text_pairs(read_file(port)),
              (std::vector<std::string>{"page 12|page 1", "page 10|page 3", "page 8|page 5",
                                        "page 6|page 7", "page 4|page 9", "page 2|page 11"}));
}

// At a pause the sheet before it has reached the printer whole, and Esc
// there keeps it and ends the side with the printer's reset.
TEST_F(PrintRunTest, SheetBeforeAPauseReachesThePrinter) {
    shell::job().settings.pause_between_sheets = 1;
    numbered_pages(12);
    ASSERT_EQ(analyse(), 1);
    close_document(shell::job().document);
    // The side beginning and sheet 1 of side one, as the file gets them.
    shell::job().selection = {1, 0, 0, 0};
    print_command();
    std::string whole_sheet = read_file(base + ".one");
    whole_sheet.resize(whole_sheet.size() - reset.size());
    ASSERT_GT(whole_sheet.size(), 4096u);

    // Esc at the pause before sheet 2.
    shell::job().selection = {1, 1, 0, 2};
    std::string port = use_port();
    for (std::uint16_t key : {enter, esc}) {
        platform::headless_push_later();
        platform::headless_push_key(key);
    }
    print_command();
    EXPECT_TRUE(platform::headless_keys().empty());
    EXPECT_TRUE(read_file(port) == whole_sheet + reset);

    // While the pause waits.
    command_test::write_file(port, "");
    platform::headless_push_later();
    platform::headless_push_key(enter);
    std::string screen = screen_when_waiting([] { print_command(); });
    EXPECT_TRUE(shows(screen, " Press \x11-\xd9 to proceed or Esc to quit "));
    EXPECT_TRUE(read_file(port) == whole_sheet);
}

// The side files hold exactly the bytes the port gets, on every printer.
TEST_F(PrintRunTest, FilesHoldWhatThePortGets) {
    numbered_pages(6);
    for (int printer_class : {0, 1, 2}) {
        SCOPED_TRACE(printer_class);
        set_printer(shell::job(), static_cast<std::uint8_t>(printer_class), 0);
        shell::job().settings.output_port = engine::OutputPort::files;
        print_command();
        const std::string files = read_file(base + ".one") + read_file(base + ".two");
        ASSERT_FALSE(files.empty());

        std::string port = use_port();
        for (int prompt = 0; prompt < 2; ++prompt) {
            platform::headless_push_later();
            platform::headless_push_key(enter);
        }
        print_command();
        EXPECT_TRUE(platform::headless_keys().empty());
        EXPECT_TRUE(read_file(port) == files);  // not EXPECT_EQ: kilobytes of graphics
        unsetenv("LPT1");
    }
}

// What stands behind the port, read at the print: a printer that turns the
// sheets gets one job with only the ready prompt, a PDF port a PDF file a
// side, and a value the port does not know the error box before anything.
TEST_F(PrintRunTest, ThePortsVariablesAtThePrint) {
    support::ScopedEnv format("LPT1_FORMAT", std::nullopt);
    support::ScopedEnv duplex("LPT1_DUPLEX", "short-edge");
    std::string port = use_port();
    numbered_pages(8);
    platform::headless_push_later();
    platform::headless_push_key(enter);
    print_command();
    EXPECT_TRUE(platform::headless_keys().empty());
    // One set-up with the duplex command after it, then sheet by sheet.
    std::string sent = read_file(port);
    const std::size_t command = sent.find("\x1b&l2S");
    ASSERT_NE(command, std::string::npos);
    sent.erase(command, 5);
    EXPECT_EQ(sent.find("\x1b&l2S"), std::string::npos);
    EXPECT_EQ(text_pairs(sent),
              (std::vector<std::string>{"page 8|page 1", "page 2|page 7", "page 6|page 3",
                                        "page 4|page 5"}));

    format.set("pdf");
    duplex.set("no");
    command_test::write_file(port, "");
    for (int prompt = 0; prompt < 2; ++prompt) {
        platform::headless_push_later();
        platform::headless_push_key(enter);
    }
    print_command();
    EXPECT_TRUE(platform::headless_keys().empty());
    const std::string pdf = read_file(port);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    EXPECT_NE(pdf.find("%PDF-", 5), std::string::npos) << "a file for each side";

    format.set("ps\x1b");
    command_test::write_file(port, "");
    const std::string box = screen_when_waiting([] { print_command(); });
    EXPECT_TRUE(shows(box, "LPT1_FORMAT=ps?: printer or pdf"));
    EXPECT_TRUE(shows(box, "Press a key to continue"));
    EXPECT_FALSE(shows(box, "Please ready the printer"));
    EXPECT_EQ(read_file(port), "");
}

TEST_F(PrintRunTest, ReadyPrompt) {
    use_port();
    use_document("x");
    std::string ready = screen_when_waiting([] { print_command(); });
    EXPECT_TRUE(shows(ready, " Printing "));
    EXPECT_TRUE(shows(ready, "Please ready the printer."));
    EXPECT_TRUE(shows(ready, "Press \x11-\xd9 when ready or Esc to quit"));
}

TEST_F(PrintRunTest, ReloadPrompt) {
    use_port();
    use_document("x");
    platform::headless_push_later();
    platform::headless_push_key(enter);
    std::string reload = screen_when_waiting([] { print_command(); });
    EXPECT_TRUE(shows(reload, "Please take the paper from the output tray"));
    EXPECT_TRUE(shows(reload, "changing the orientation."));
}

TEST_F(PrintRunTest, SecondSideOnlyAsksForTheReadyPrinter) {
    use_port();
    use_document("x");
    select_second_side(shell::job());
    std::string second = screen_when_waiting([] { print_command(); });
    EXPECT_TRUE(shows(second, "Please ready the printer."));
    EXPECT_FALSE(shows(second, "output tray"));
    EXPECT_TRUE(shows(second, "Press \x11-\xd9 when ready or Esc to quit."));
}

// A page of spaces: every column pair is skipped with paper advances only.
std::string blank_dot_page(int pins) {
    std::string page;
    for (int i = 0; i < 101; i += 2) {
        bool last = i == 100;
        if (pins == 9)
            page += std::string("\x1bJ\x01\x1bJ") + (last ? '\x0b' : '\x17');
        else
            page += std::string("\x1bJ") + (last ? '\x0a' : '\x14');
    }
    return page;
}

TEST_F(PrintRunTest, EpsonSidesToFiles) {
    for (int pins : {9, 24}) {
        set_printer(shell::job(), pins == 9 ? 1 : 2, 0);
        use_document("x");
        print_command();
        // Side two carries pages 2 and 3, both blank.
        const std::string edge = pins == 9 ? "\x1bJ\x18" : "\x1bJ\x14";
        const std::string gap = pins == 9 ? "\x1bJ\x30" : "\x1bJ\x28";
        const std::string blank = blank_dot_page(pins);
        EXPECT_EQ(read_file(base + ".two"),
                  "\x1b@" + edge + blank + gap + blank + edge + "\x1b@") << pins;
        // Side one: blank page 4 on the left, page 1 drawn on the right.
        std::string one = read_file(base + ".one");
        std::string start = "\x1b@" + edge + blank + gap;
        EXPECT_EQ(one.substr(0, start.size()), start) << pins;
        EXPECT_EQ(one.substr(one.size() - 5), edge + "\x1b@") << pins;
        EXPECT_NE(one.find(pins == 9 ? "\r\x1bL" : "\r\x1b*\x21"), std::string::npos) << pins;
    }
}

TEST_F(PrintRunTest, EscAtTheReadyPromptPrintsNothing) {
    std::string port = use_port();
    use_document("x");
    platform::headless_push_later();
    platform::headless_push_key(esc);
    print_command();
    EXPECT_EQ(read_file(port), "");
    EXPECT_FALSE(document_is_open(shell::job().document));
    EXPECT_EQ(tui::top_window(), shell::status_window);
}

TEST_F(PrintRunTest, PrinterThatNeverAnswers) {
    std::string path = dir + "/lpt.fifo";
    mkfifo(path.c_str(), 0600);  // nobody reads
    setenv("LPT1", path.c_str(), 1);
    shell::job().settings.output_port = engine::OutputPort::lpt1;
    shell::job().settings.printer_retries = 2;
    use_document("x");
    platform::headless_push_later();
    platform::headless_push_key(enter);  // printer ready
    std::string screen = screen_when_waiting([] { print_command(); });
    EXPECT_TRUE(shows(screen, "      Printer timeout"));
    EXPECT_TRUE(shows(screen, " Printing "));
    close_document(shell::job().document);
    tui::release_windows();
    tui::init_windows(10);
    shell::status_window =
        shell::open_class_window(3, 15, 78, 24, shell::information_colours, tui::BorderKind::single, " Status ");

    // Retry once more, then give up: the run ends with everything closed.
    for (std::uint16_t key : {enter, enter, esc}) {
        platform::headless_push_later();
        platform::headless_push_key(key);
    }
    std::uint64_t before = platform::printer_offers(0);
    print_command();
    EXPECT_EQ(platform::printer_offers(0) - before, 4u);
    EXPECT_TRUE(platform::headless_keys().empty());
    EXPECT_FALSE(document_is_open(shell::job().document));
    EXPECT_EQ(tui::top_window(), shell::status_window);
}

TEST_F(PrintRunTest, EmptyTextOpensNoPrintWindow) {
    for (const char* text : {"\x1a" "after the end", "\xef\xbb\xbf"}) {
        use_document(text);
        print_command();
        EXPECT_FALSE(std::filesystem::exists(base + ".one")) << text;
        EXPECT_EQ(shell::job().document.analysis.page_count, 0);
    }
}

TEST_F(PrintRunTest, RefusedOutputFileEndsTheRun) {
    shell::job().settings.output_file_name = dir + "/none/book";
    use_document("x");
    platform::headless_push_key(' ');
    print_command();
    EXPECT_TRUE(platform::headless_keys().empty());
    EXPECT_EQ(tui::top_window(), shell::status_window);
}

}  // namespace
