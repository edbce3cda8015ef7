// The file browse and unformatted printing: scrolling at the edges, the
// title, tabs, the line limit, the failure messages and the bytes the
// printer receives.
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "engine/channel.h"
#include "platform/printer.h"
#include "shell/browse.h"
#include "shell/preview.h"
#include "shell/shell_fixture.h"
#include "support/environment.h"

namespace {

using namespace shell_test;
namespace keys = platform::keys;

// One test uses this text both ways: it must be on the screen while the refusal waits for a key
// and gone from it once a key has been given.
constexpr const char* file_output_refused = "Output is to file, select a port and try again";

// Keys are queued before a call, and when the headless keyboard runs dry the next wait throws
// NoMoreKeys. The windows stay up after that throw, so a test reads the screen exactly as the
// operator would see it at that moment. A test that goes on to another run must call restart
// first.
class BrowseTest : public ShellTest {
protected:
    std::string printer;

    void SetUp() override {
        ShellTest::SetUp();
        // LPT1 is a file standing in for the printer.
        printer = dir + "/lpt1.out";
        write_file(printer, "");
        setenv("LPT1", printer.c_str(), 1);
        // Tests that run into a printer that takes nothing sit out this time for each attempt, so
        // it is kept short.
        platform::set_printer_timeout(std::chrono::milliseconds(200));
    }

    // A run ended by NoMoreKeys never gets to its own clean-up, so the document and the port are
    // closed here, before the base fixture takes down what they rest on.
    void TearDown() override {
        engine::close_document(shell::job().document);
        platform::printer_close(0);
        unsetenv("LPT1");
        ShellTest::TearDown();
    }

    // The document, offered as the default of the file name entry.
    void use_file(const std::string& bytes) {
        write_file(dir + "/doc.txt", bytes);
        shell::job().document.name = "doc.txt";
    }

    // Browses the document, Enter taking the name, until the keys run out.
    void browse_until_waiting() {
        // The test has already queued its browse keys, so Enter has to go in front of them. With
        // Down queued the browse reads Enter at the file name entry and then Down in the view; at
        // the back, Down would go to the entry instead.
        platform::headless_keys().push_front(keys::enter);
        EXPECT_THROW(shell::browse_file(), platform::NoMoreKeys);
    }

    // Clears away what a run ended by NoMoreKeys left behind and opens fresh windows. The
    // document's name is not reset, so the same file can be browsed again without another
    // use_file.
    void restart() {
        engine::close_document(shell::job().document);
        tui::release_windows();
        open_windows();
    }

    // Interior row r (1 to 23): screen columns 2 to 79.
    static std::string view_row(int r) { return row(r + 1).substr(1, 78); }
};

std::string numbered_lines(int count) {
    std::string text;
    for (int k = 1; k <= count; ++k) text += "line " + std::to_string(k) + "\r\n";
    return text;
}

// The text may have at most 78 characters: with more, the unsigned subtraction wraps to a huge
// count and the string constructor throws.
std::string padded(const std::string& s) { return s + std::string(78 - s.size(), ' '); }

std::string browse_title(int first, int last, int lines, long col, long col_last, long width) {
    return " Browse lines " + std::to_string(first) + "-" + std::to_string(last) + " of " +
           std::to_string(lines) + ", cols. " + std::to_string(col) + "-" +
           std::to_string(col_last) + " of " + std::to_string(width) +
           ", F1 = Help, ESC = exit ";
}

struct ScrollCase {
    const char* name;
    int lines;
    std::vector<std::uint16_t> keys;
    int top;  // 1-based line shown first
};

// The view has 23 rows, so the top line can't go past lines - 22: 8 for 30 lines and 38 for 60. A
// page is 22 lines, which leaves one line in common: from 1, two pages would reach 45 and are held
// at 38. End and eight Ups give 30, and Page Up from there gives 8.
TEST_F(BrowseTest, VerticalKeysStopAtTheEnds) {
    const std::vector<std::uint16_t> ten_down(10, keys::down);
    const std::vector<ScrollCase> cases = {
        {"short file: down", 10, {keys::down}, 1},
        {"short file: up", 10, {keys::up}, 1},
        {"short file: page down", 10, {keys::pgdn}, 1},
        {"short file: end", 10, {keys::end}, 1},
        {"23 lines: down", 23, {keys::down}, 1},
        {"30 lines: down stops at line 8", 30, ten_down, 8},
        {"30 lines: page down from the top", 30, {keys::pgdn}, 8},
        {"30 lines: page down and up", 30, {keys::pgdn, keys::pgup}, 1},
        {"30 lines: end then home", 30, {keys::end, keys::home}, 1},
        {"30 lines: down and up", 30, {keys::down, keys::down, keys::down, keys::up}, 3},
        {"60 lines: two pages down stop at the end", 60, {keys::pgdn, keys::pgdn}, 38},
        {"60 lines: page up from line 30", 60, {keys::end, keys::up, keys::up, keys::up,
                                                keys::up, keys::up, keys::up, keys::up,
                                                keys::up, keys::pgup}, 8},
    };
    for (const ScrollCase& c : cases) {
        SCOPED_TRACE(c.name);
        use_file(numbered_lines(c.lines));
        for (std::uint16_t k : c.keys) keys(k);
        browse_until_waiting();
        const int shown = std::min(c.lines, 23);
        EXPECT_NE(row(1).find(browse_title(c.top, c.top + shown - 1, c.lines, 1, 6 + (c.lines >= 10),
                                           6 + (c.lines >= 10))),
                  std::string::npos)
            << row(1);
        for (int r = 1; r <= 23; ++r) {
            const int line = c.top + r - 1;
            EXPECT_EQ(view_row(r), padded(r <= shown ? "line " + std::to_string(line) : ""))
                << "row " << r;
        }
        // The bottom right corner is the last cell of the screen, which a scroll or an overlong
        // row would disturb first.
        EXPECT_EQ(row(25)[79], '\xd9');
        restart();
    }
}

// Each key moves the view by one column, and the first column can't go past width - 77. For 100
// columns that is 23, where thirty Rights stop. Four Rights and a Left give 1 + 4 - 1 = 4, and the
// last column shown is 4 + 77 = 81.
TEST_F(BrowseTest, SidewaysKeysStopAtTheLongestLine) {
    const std::string long_line = [] {
        std::string s;
        for (int k = 0; k < 100; ++k) s += static_cast<char>('0' + k % 10);
        return s;
    }();
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::uint16_t> keys;
        long first, last, width;
    };
    const std::vector<Case> cases = {
        {"short lines: right does nothing", "abc\r\n" + std::string(40, 'w') + "\r\n",
         {keys::right}, 1, 40, 40},
        {"a line of 78: right does nothing", std::string(78, 'w') + "\r\n", {keys::right}, 1, 78,
         78},
        {"100 columns: right stops at 23-100", "short\r\n" + long_line + "\r\n",
         std::vector<std::uint16_t>(30, keys::right), 23, 100, 100},
        {"right and left", "short\r\n" + long_line + "\r\n",
         {keys::right, keys::right, keys::right, keys::right, keys::left}, 4, 81, 100},
        {"left at column 1", "short\r\n" + long_line + "\r\n", {keys::left}, 1, 78, 100},
        {"end goes back to column 1", "short\r\n" + long_line + "\r\n",
         {keys::right, keys::end}, 1, 78, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        use_file(c.text);
        for (std::uint16_t k : c.keys) keys(k);
        browse_until_waiting();
        // The text with the 78-column line is the one case with a single line; the others have
        // two, so both line numbers come from the width.
        EXPECT_NE(row(1).find(browse_title(1, 2 - (c.width == 78), 2 - (c.width == 78), c.first,
                                           c.last, c.width)),
                  std::string::npos)
            << row(1);
        restart();
    }
    // The rows show the columns from the offset; a line shorter than that
    // is blank.
    use_file("short\r\n" + long_line + "\r\n");
    // Seven steps put column 8 first. "short" has only five characters and leaves its row blank,
    // while the long line shows its characters from index 7 on.
    for (int k = 0; k < 7; ++k) keys(keys::right);
    browse_until_waiting();
    EXPECT_EQ(view_row(1), padded(""));
    EXPECT_EQ(view_row(2), long_line.substr(7, 78));
}

// A line of exactly 78 characters fills its row up to the right border. Writing its last cell must
// neither wrap into the next row nor push the screen up.
TEST_F(BrowseTest, FullRowReachesTheBorderWithoutScrolling) {
    std::string text;
    for (int k = 0; k < 30; ++k) text += std::string(78, static_cast<char>('a' + k % 26)) + "\r\n";
    use_file(text);
    keys(keys::down);  // the new bottom row is a full one too
    browse_until_waiting();
    for (int r = 1; r <= 23; ++r)
        EXPECT_EQ(view_row(r), std::string(78, static_cast<char>('a' + r % 26))) << r;
    EXPECT_EQ(row(2)[79], '\xb3');
    EXPECT_EQ(row(25), "\xc0" + std::string(78, '\xc4') + "\xd9");
    EXPECT_NE(row(1).find(" Browse lines 2-24 of 30,"), std::string::npos) << row(1);
}

// Stops lie eight columns apart. "A" and a tab lead to column 9, but "12345678" already fills the
// first eight, so its tab goes on to the next stop and C lands in column 17, which becomes the
// width. The last line counts although nothing ends it.
TEST_F(BrowseTest, TabsMoveToTheNextStop) {
    use_file("A\tB\r\n12345678\tC\r\n\tD");
    browse_until_waiting();
    EXPECT_EQ(view_row(1), padded("A       B"));
    EXPECT_EQ(view_row(2), padded("12345678        C"));
    EXPECT_EQ(view_row(3), padded("        D"));
    EXPECT_NE(row(1).find("lines 1-3 of 3, cols. 1-17 of 17,"), std::string::npos) << row(1);
}

TEST_F(BrowseTest, LineFeedsAloneEndLines) {
    use_file("one\ntwo\r\nthree\n\nfive");
    browse_until_waiting();
    for (const auto& [r, text] : std::vector<std::pair<int, std::string>>{
             {1, "one"}, {2, "two"}, {3, "three"}, {4, ""}, {5, "five"}})
        EXPECT_EQ(view_row(r), padded(text)) << r;
    EXPECT_NE(row(1).find("lines 1-5 of 5, cols. 1-5 of 5,"), std::string::npos) << row(1);
}

// Bell and backspace have to arrive in the cells as characters. Sent to a terminal as controls,
// the first would beep and the second would move the cursor back, so the beep count is compared as
// well as the row.
TEST_F(BrowseTest, ControlCharactersTakeOneCellEach) {
    use_file("a\x07\x08z\r\n");
    const int beeps = platform::headless_beeps();
    browse_until_waiting();
    EXPECT_EQ(view_row(1), padded("a\x07\x08z"));
    EXPECT_EQ(platform::headless_beeps(), beeps);
}

// End puts the last line on row 23, so the top line is 5000 - 22 = 4978.
TEST_F(BrowseTest, AtMost5000Lines) {
    use_file(numbered_lines(5000));
    keys(keys::end);
    browse_until_waiting();
    EXPECT_NE(row(1).find("lines 4978-5000 of 5000,"), std::string::npos) << row(1);
    EXPECT_EQ(view_row(23), padded("line 5000"));
    restart();

    // The last line may go without its carriage return.
    use_file(numbered_lines(4999) + "last");
    keys(keys::end);
    browse_until_waiting();
    EXPECT_EQ(view_row(23), padded("last"));
    restart();

    // A 5001st line, with or without its carriage return, is refused and
    // the menu comes back.
    for (const std::string& text : {numbered_lines(5001), numbered_lines(5000) + "x"}) {
        use_file(text);
        browse_until_waiting();
        EXPECT_TRUE(screen_shows("Too many lines in file"));
        restart();
        // Enter takes the name and the space answers the message. No further key is wanted, so
        // browse_file returns instead of throwing and is called directly here.
        keys(keys::enter, ' ');
        EXPECT_TRUE(shell::browse_file());
        EXPECT_FALSE(engine::document_is_open(shell::job().document));
        EXPECT_EQ(tui::top_window(), shell::status_window);
    }
}

TEST_F(BrowseTest, FilesWithoutTextAreRefused) {
    // Three ways to have no text: no bytes at all, an end mark 1A before the first character, and
    // a UTF-8 byte order mark with nothing after it.
    for (const char* text : {"", "\x1a more", "\xef\xbb\xbf"}) {
        SCOPED_TRACE(text);
        use_file(text);
        browse_until_waiting();
        EXPECT_TRUE(screen_shows("Empty file"));
        restart();
        // Unformatted printing refuses it the same way: no blank sheet.
        keys(keys::enter);
        EXPECT_THROW(shell::print_file_unformatted(), platform::NoMoreKeys);
        EXPECT_TRUE(screen_shows("Empty file"));
        // Not even the form feed that ends other prints may have been sent.
        EXPECT_EQ(read_file(printer), "");
        restart();
    }
}

// The look at a large document's whole text that chooses its charset comes
// before the index pass: the analysis window is shown and counts it, and
// Esc, then Esc at the question, ends the browse.
TEST_F(BrowseTest, LookAtALargeDocumentCountsInTheAnalysisWindow) {
    const support::ScopedEnv charset{"FOLDREX_CHARSET", std::nullopt};
    use_file("");
    // Growing the empty file fills it with zero bytes, which gives 20 MiB without building that
    // much text in memory.
    std::filesystem::resize_file(dir + "/doc.txt", 20u << 20);
    keys(keys::esc);
    browse_until_waiting();
    EXPECT_TRUE(screen_shows("Operator pressed Esc"));
    EXPECT_EQ(row(12).substr(30, 19), "\xb3 Analysing file  \xb3");
    // The first count comes after 4 MiB of the 20.
    EXPECT_EQ(row(13).substr(30, 19), "\xb3 Characters 20%  \xb3");

    restart();
    keys(keys::enter, keys::esc);
    // Keys pushed after this call are kept apart from those already waiting. The first Esc
    // interrupts the look at the text, and the second is there only when the question is asked.
    platform::headless_push_later();
    keys(keys::esc);
    EXPECT_TRUE(shell::browse_file());
    EXPECT_FALSE(engine::document_is_open(shell::job().document));
    EXPECT_FALSE(screen_shows("Analysing file"));
    EXPECT_EQ(tui::top_window(), shell::status_window);
    EXPECT_TRUE(platform::headless_keys().empty());
}

TEST_F(BrowseTest, HelpBoxAndEsc) {
    use_file(numbered_lines(30));
    keys(keys::down, keys::f1);
    browse_until_waiting();
    EXPECT_TRUE(screen_shows("\xc4 File browse help \xc4"));
    EXPECT_TRUE(screen_shows(" F10               - Print"));
    EXPECT_TRUE(screen_shows(" Press a key to return to browse "));
    restart();

    // The browse ignores 'x', a key it has no use for, and Esc then ends it with the document
    // closed.
    keys(keys::down, 'x', keys::pgup, keys::esc);
    platform::headless_keys().push_front(keys::enter);
    EXPECT_TRUE(shell::browse_file());
    EXPECT_FALSE(engine::document_is_open(shell::job().document));
    EXPECT_EQ(tui::top_window(), shell::status_window);
    // Esc at the file name entry ends it at once, as often as asked.
    for (int k = 0; k < 3; ++k) {
        keys(keys::esc);
        EXPECT_TRUE(shell::browse_file());
        EXPECT_EQ(tui::top_window(), shell::status_window);
    }
}

// The title has 83 characters and the edge has room for 78 between its corners, so the last five,
// "exit ", are dropped. Comparing the whole row also shows that nothing of the old title is left.
TEST_F(BrowseTest, TitleTooLongForTheEdgeIsCutAndStillReplacesTheOld) {
    const int w = shell::open_view_window();
    shell::set_view_title(w, " old ");
    const std::string title =
        " Browse lines 4978-5000 of 5000, cols. 12345-12422 of 12422, F1 = Help, ESC = exit ";
    ASSERT_GT(title.size(), 78u);
    shell::set_view_title(w, title);
    EXPECT_EQ(row(1), "\xda" + title.substr(0, 78) + "\xbf");
}

struct PrintCase {
    const char* name;
    std::string text;
    std::string printed;
};

TEST_F(BrowseTest, UnformattedPrintExpandsTabsAndEndsLines) {
    // Tabs go to the same stops as in the browse, and a CR alone ends a line here too. A last line
    // without a line end gets none added: "kept" is followed directly by the closing form feed.
    const std::vector<PrintCase> cases = {
        {"tabs on every line", "A\tB\r\nA\tB\r\n\tx", "A       B\r\nA       B\r\n        x\x0c"},
        {"every line end as CR LF", "one\ntwo\rthree\r\n", "one\r\ntwo\r\nthree\r\n\x0c"},
        {"form feeds and other bytes as they are", "a\x0c\x01\xe9\r\n",
         "a\x0c\x01\xe9\r\n\x0c"},
        {"the text ends at 1A", "kept\x1agone", "kept\x0c"},
    };
    for (const PrintCase& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(printer, "");
        use_file(c.text);
        keys(keys::enter);
        EXPECT_TRUE(shell::print_file_unformatted());
        EXPECT_EQ(read_file(printer), c.printed);
        EXPECT_FALSE(engine::document_is_open(shell::job().document));
        EXPECT_EQ(tui::top_window(), shell::status_window);
    }
}

// With a single attempt allowed, the prompt comes after the first time-out. No byte has gone out
// by then, so the window stands at 0 of the document's 5 bytes, CR and LF included.
TEST_F(BrowseTest, PrintingShowsItsProgress) {
    use_file("abc\r\n");
    keys(keys::enter);
    shell::job().settings.printer_retries = 1;
    // A printer that takes nothing: the time-out prompt shows the window.
    setenv("LPT1", (dir + "/missing/lpt").c_str(), 1);
    EXPECT_THROW(shell::print_file_unformatted(), platform::NoMoreKeys);
    EXPECT_TRUE(screen_shows("\xcd Printing \xcd"));
    EXPECT_TRUE(screen_shows("Printing byte 0 of 5"));
    EXPECT_TRUE(screen_shows("Press ESC to quit"));
    EXPECT_TRUE(screen_shows("Printer timeout"));
}

// Past a million bytes of a 1.5 MB document the count no longer fits as
// bytes; the shorter K form must not keep digits of the longer one.
TEST_F(BrowseTest, ProgressInKLeavesNothingOfTheByteCount) {
    // 1500000 / 1024 is 1464 and a fraction, which is the total the K form shows.
    use_file(std::string(1500000, 'x'));
    keys(keys::enter);
    shell::job().settings.printer_retries = 1;
    // A spooler that stops reading once it has had 1.1 MB.
    setenv("LPT1", "|head -c 1100000 > /dev/null", 1);
    EXPECT_THROW(shell::print_file_unformatted(), platform::NoMoreKeys);
    EXPECT_TRUE(screen_shows("Printer timeout"));
    // The 31 columns are as many as "Printing byte 999999 of 1500000" takes. The pattern allows
    // only blanks after the last K, so a digit left over from that longer text fails the match.
    // The count itself is left open, as it depends on how much the pipe and the buffers took.
    const std::string progress = row(6).substr(43, 31);
    EXPECT_TRUE(std::regex_match(progress, std::regex("Printing 1[0-9]{3}K of 1464K *"))) << progress;
}

TEST_F(BrowseTest, OperatorQuitStillEndsWithAFormFeed) {
    use_file("abc\r\ndef\r\n");
    // Esc waits while the file name is taken; the second one answers the
    // question.
    keys(keys::enter, keys::esc);
    platform::headless_push_later();
    keys(keys::esc);
    EXPECT_TRUE(shell::print_file_unformatted());
    // The print stopped before the first byte of text, yet the sheet is still ejected.
    EXPECT_EQ(read_file(printer), "\x0c");
    EXPECT_EQ(tui::top_window(), shell::status_window);
}

TEST_F(BrowseTest, F10PrintsAndTheBrowseGoesOn) {
    use_file(numbered_lines(30));
    keys(keys::down, keys::f10);
    browse_until_waiting();
    EXPECT_EQ(read_file(printer), numbered_lines(30) + "\x0c");
    EXPECT_NE(row(1).find(" Browse lines 2-24 of 30,"), std::string::npos) << row(1);
    EXPECT_EQ(view_row(1), padded("line 2"));
    EXPECT_FALSE(screen_shows("Printing"));
    restart();

    // After the operator quits the print the file is still there to browse.
    write_file(printer, "");
    keys(keys::down, keys::f10, keys::esc);
    platform::headless_push_later();
    keys(keys::esc);
    platform::headless_push_later();
    keys(keys::down);
    browse_until_waiting();
    EXPECT_EQ(read_file(printer), "\x0c");
    EXPECT_NE(row(1).find(" Browse lines 3-25 of 30,"), std::string::npos) << row(1);
    EXPECT_EQ(view_row(23), padded("line 25"));
}

TEST_F(BrowseTest, NoPrintingWhileOutputGoesToFiles) {
    shell::job().settings.output_port = engine::OutputPort::files;
    use_file("abc\r\n");
    // No key is queued, not even Enter for the file name: the refusal comes before the name is
    // asked for.
    EXPECT_THROW(shell::print_file_unformatted(), platform::NoMoreKeys);
    EXPECT_TRUE(screen_shows(file_output_refused));
    restart();

    keys(keys::f10);
    browse_until_waiting();
    EXPECT_TRUE(screen_shows(file_output_refused));
    restart();
    // The space answers the refusal and the browse goes on with its text back in view.
    keys(keys::f10, ' ');
    browse_until_waiting();
    EXPECT_FALSE(screen_shows(file_output_refused));
    EXPECT_EQ(view_row(1), padded("abc"));
    EXPECT_EQ(read_file(printer), "");
}

}  // namespace
