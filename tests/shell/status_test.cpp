/*
 * Checks what refresh_status writes into rows 1 to 8 of the status window for a given state of
 * shell::job(). The tests change the job's settings, document or selection, call refresh_status,
 * then compare fixed columns of the headless screen through at(). SetUp draws the page picture,
 * and refresh_status has to put its numbers in and around it without spoiling the frames.
 */
#include <cstring>
#include <functional>
#include <string>

#include "engine/compose.h"
#include "shell/command_fixture.h"
#include "shell/status.h"

using namespace engine;
using namespace shell;
using command_test::CommandTest;

namespace {

class StatusTest : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        // A doubled slash in a title stands for one, so row 8 must show T/.
        shell::job().title.typed = "T//";
        // The page picture that start-up draws once.
        tui::select_window(static_cast<std::int16_t>(shell::status_window));
        // The boxes take columns 56 to 61 and 66 to 71, with three blanks before each arrow for a
        // number such as 80 or 55.
        tui::put_string_at(56, 3, "\xda\xc4\xc4\xc4\xc4\xbf    \xda\xc4\xc4\xc4\xc4\xbf");
        tui::put_string_at(56, 4, "\xb3   \x1d\xb3    \xb3   \x1d\xb3");
        tui::put_string_at(56, 5, "\xb3   \x12\xb3    \xb3   \x12\xb3");
        tui::put_string_at(56, 6, "\xc0\xc4\xc4\xc4\xc4\xd9    \xc0\xc4\xc4\xc4\xc4\xd9");
    }
    // Interior row of the status window, columns 1 to 74.
    std::string row(int r) { return row_text(15 + r).substr(3, 74); }
    // The column counts from 1: at(4, 54, 18) gives columns 54 to 71 of row 4. A length past
    // column 74 gives a shorter string.
    std::string at(int r, int column, int length) { return row(r).substr(column - 1, length); }
};

TEST_F(StatusTest, DefaultsWithoutDocument) {
    refresh_status();
    EXPECT_EQ(row(1), " File =" + std::string(67, ' '));
    EXPECT_EQ(at(2, 1, 56), " Not analysed" + std::string(43, ' '));
    EXPECT_EQ(at(3, 1, 54), std::string(54, ' '));
    EXPECT_EQ(at(4, 1, 53), " HP Laserjet A4 LPT1, no page pause" + std::string(18, ' '));
    EXPECT_EQ(at(5, 1, 52), " Wide line spacing    Text truncated       1a = EOF ");
    EXPECT_EQ(at(6, 1, 52), " Tab to 8 columns     Form feeds used      ff = EOF ");
    EXPECT_EQ(at(7, 1, 52), " Title and page no. as header, not on blank pages   ");
    EXPECT_EQ(at(8, 1, 6), " T/   ");
    // The numbers around the picture.
    EXPECT_EQ(at(2, 56, 16), "   0         0  ");
    EXPECT_EQ(at(3, 56, 16), "\xda\xc4\xc4\xc4\xc4\xbf    \xda\xc4\xc4\xc4\xc4\xbf");
    // The literals are split because a hex escape takes in every hex digit that follows, so \xb380
    // would be one escape. The 5 and 7 stand left and right of the first box; the next row has
    // them mirrored round the second.
    EXPECT_EQ(at(4, 54, 18), " 5\xb3" "80 \x1d\xb3" "7   \xb3" "80 \x1d\xb3");
    EXPECT_EQ(at(5, 56, 18), "\xb3" "55 \x12\xb3   7\xb3" "55 \x12\xb3" "5 ");
    EXPECT_EQ(at(7, 56, 16), "   0         0  ");
    // The title line stands out in the highlight colour.
    const ColourScheme& c = shell::job().settings.colour_scheme;
    // Row r of the window is screen row 15 + r, so 23 is the title in row 8 and 22 the plain row
    // above.
    EXPECT_EQ(platform::cell_at(6, 23).attr, c.information.text.background * 16 + c.information_highlight);
    EXPECT_EQ(platform::cell_at(6, 22).attr, c.information.text.background * 16 + c.information.text.foreground);
}

TEST_F(StatusTest, OtherSettings) {
    set_printer(shell::job(), 2, 0);
    set_paper(shell::job(), 1);
    set_spacing(shell::job(), 0);
    shell::job().settings.truncate_long_lines = 0;
    shell::job().settings.eof_at_1a = 0;
    shell::job().settings.tab_columns = 1;
    shell::job().settings.act_on_form_feeds = 0;
    shell::job().settings.ff_handling = 1;
    shell::job().settings.pause_between_sheets = 1;
    shell::job().settings.output_port = engine::OutputPort::lpt2;
    shell::job().settings.header_on_blank_pages = 1;
    // The last argument decides the title's place: 2 gives a footer here, and 0 further down gives
    // none, which must also blank the title in row 8.
    set_lines(shell::job(), 60, 2, 2);
    refresh_status();
    EXPECT_EQ(at(4, 1, 40), " Epson 24 pin US Letter LPT2, page pause");
    EXPECT_EQ(at(5, 1, 52), " Close line spacing   Text wrapped         1a = \x1a   ");
    EXPECT_EQ(at(6, 1, 53), " Tabs = spaces        Form feeds ignored   ff = ' '  ");
    EXPECT_EQ(at(7, 1, 53), " Title and page no. as footer on all pages" + std::string(11, ' '));
    EXPECT_EQ(at(5, 57, 2), "60");

    shell::job().settings.ff_handling = 0;
    set_lines(shell::job(), 60, 2, 0);
    refresh_status();
    EXPECT_EQ(at(6, 44, 10), "ff = NULL ");
    EXPECT_EQ(at(7, 1, 21), " No header or footer ");
    EXPECT_EQ(at(8, 1, 74), std::string(74, ' '));
}

TEST_F(StatusTest, LongOutputFileNameStopsShortOfThePicture) {
    shell::job().settings.output_port = engine::OutputPort::files;
    shell::job().settings.output_file_name = std::string(65, 'N');
    refresh_status();
    // The 24 columns of text and 27 of the 65 letters make 51, which leaves two blanks up to
    // column 53 and keeps clear of the 5 in column 55.
    std::string expected = " HP Laserjet A4 to file " + std::string(27, 'N');
    EXPECT_EQ(at(4, 1, 53), expected + "  ");
    EXPECT_EQ(at(4, 54, 18), " 5\xb3" "80 \x1d\xb3" "7   \xb3" "80 \x1d\xb3");
}

TEST_F(StatusTest, SignaturesAreToldWholeInThePrinterLine) {
    struct Case {
        int signature;
        std::function<void(Job&)> set_up;
        std::string line;  // columns 1 to 53 of row 4
    };
    // The signature text replaces the page pause and goes before the file name: in the last case
    // 24 columns before the name and 26 after it leave 1 of 51 for the name.
    const Case cases[] = {
        {8, [](Job&) {}, " HP Laserjet A4 LPT1, signatures of 8 sheets"},
        {1,
         [](Job& j) {
             set_printer(j, 2, 0);
             set_paper(j, 1);
             j.settings.pause_between_sheets = 1;
             j.settings.output_port = engine::OutputPort::lpt2;
         },
         " Epson 24 pin US Letter LPT2, signatures of 1 sheet"},
        {3, [](Job& j) { set_printer(j, 0, 1); }, " HP Deskjet A4 LPT1, signatures of 3 sheets"},
        {125,
         [](Job& j) {
             j.settings.output_port = engine::OutputPort::files;
             j.settings.output_file_name = std::string(65, 'N');
         },
         " HP Laserjet A4 to file " + std::string(1, 'N') + ", signatures of 125 sheets"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Defaults come back first, or the paper and port of the second case would still show in
        // the third.
        apply_default_settings(shell::job());
        c.set_up(shell::job());
        shell::job().folding.signature_sheets = static_cast<std::int16_t>(c.signature);
        refresh_status();
        // A line above 53 characters would make this unsigned subtraction wrap round.
        EXPECT_EQ(at(4, 1, 53), c.line + std::string(53 - c.line.size(), ' '));
    }
}

TEST_F(StatusTest, AnalysisAndSelection) {
    std::string text;
    for (int i = 0; i < 5; ++i) text += "p\f";
    use_document(text, "report.txt");
    ASSERT_EQ(analyse(), 1);
    // The page and sheet counts must outlast the closing of the document.
    close_document(shell::job().document);
    refresh_status();
    EXPECT_EQ(at(1, 1, 8 + dir.size() + 12), " File = " + dir + "/report.txt ");
    EXPECT_EQ(at(2, 1, 20), " 5 pages, 2 sheets  ");
    EXPECT_EQ(at(3, 1, 32), " All sheets both sides selected ");
    // first_sheet counts from 0, so 1 shows as Sheet 2, here also the last sheet.
    shell::job().selection.first_sheet = 1;
    select_second_side(shell::job());
    shell::job().settings.header_on_blank_pages = 1;
    refresh_status();
    EXPECT_EQ(at(3, 1, 34), " Sheet 2 second side only selected");
    EXPECT_EQ(at(7, 1, 42), " Title and page no. as header on all pages");
    EXPECT_EQ(at(2, 1, 20), " 5 pages, 2 sheets  ");

    use_document("one");
    ASSERT_EQ(analyse(), 1);
    close_document(shell::job().document);
    refresh_status();
    EXPECT_EQ(at(2, 1, 18), " 1 page, 1 sheet  ");
    invalidate_analysis(shell::job().document);
    refresh_status();
    EXPECT_EQ(at(2, 1, 14), " Not analysed ");
    EXPECT_EQ(at(3, 1, 54), std::string(54, ' '));
}

TEST_F(StatusTest, KeepsTheWindowOnTop) {
    const auto other = static_cast<std::int16_t>(
        shell::open_class_window(10, 2, 30, 5, shell::information_colours, tui::BorderKind::single, " Other "));
    // Writing to the status window must not leave it selected in place of the window above it.
    refresh_status();
    EXPECT_EQ(tui::top_window(), other);
    tui::close_window(other);
}

}  // namespace
