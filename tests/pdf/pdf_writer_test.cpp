/*
 * Puts short texts on chosen cells of a side, has the PDF writer turn the sides into bytes, saves
 * those as a file and reads that file back with command-line PDF tools. side_of builds the cells
 * and write_pdf takes the writer through open, add_side for each side and close; the last test
 * drives the writer itself, with a sink that stops taking bytes. Expected places are worked out
 * from the SheetGrid in points from the sheet's top left corner, the same measure the tools
 * report. A tool that cannot be started gives empty text, so the checks fail rather than pass.
 */
#include "pdf/pdf_writer.h"

#include <gtest/gtest.h>

#include "pdf/fold.h"
#include "pdf/tools.h"
#include "platform/cp437.h"
#include "support/files.h"

namespace {

using pdf::Paper;
using pdf::SheetGrid;
using pdf::SideCells;

// A side of blank rows with texts placed at (row, column) of either page.
struct Placed {
    bool right;
    // Both count from 0, and neither is checked against the size of the page.
    int row, column;
    std::string text;  // code page 437
};

// Both pages start as the same number of blank rows, each grid.columns wide. A text overwrites
// blanks cell for cell, one byte to one cell, so the row keeps its width as long as the text ends
// inside it; a longer text would stretch the row.
SideCells side_of(const SheetGrid& grid, int rows, const std::vector<Placed>& texts) {
    SideCells side;
    side.left.assign(static_cast<std::size_t>(rows), std::u32string(grid.columns, U' '));
    side.right = side.left;
    for (const Placed& t : texts) {
        std::u32string chars;
        for (const char c : t.text)
            chars.push_back(platform::cp437_text_chars[static_cast<unsigned char>(c)]);
        (t.right ? side.right : side.left)[t.row].replace(t.column, chars.size(), chars);
    }
    return side;
}

// Each test has its own directory, but write_pdf gives every file in it the same name. A second
// call in one test replaces the first file, so finish the checks on one before writing the next.
class PdfWriterTest : public ::testing::Test {
protected:
    support::TempDir dir{"pdf_test"};

    // Writes the sides as one PDF file and gives its path.
    // turned: the sides drawn turned half round.
    std::string write_pdf(const SheetGrid& grid, const std::vector<SideCells>& sides,
                          const std::vector<bool>& turned = {}) {
        std::string bytes;
        pdf::PdfWriter writer;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this method
        // returns a path.
        EXPECT_TRUE(writer.open(
            grid,
            [&](const std::uint8_t* d, std::size_t n) {
                bytes.append(reinterpret_cast<const char*>(d), n);
                return true;
            },
            "doc.txt"))
            << writer.error();
        // The list of turned sides may be shorter than the sides: those past its end stand
        // upright, so leaving it out turns none.
        for (std::size_t k = 0; k < sides.size(); ++k)
            EXPECT_TRUE(writer.add_side(sides[k], k < turned.size() && turned[k]));
        // Must come before the bytes are saved: a PDF ends with the table by which readers find
        // its objects.
        EXPECT_TRUE(writer.close()) << writer.error();
        const std::string path = dir / "out.pdf";
        support::write_file(path, bytes);
        return path;
    }
};

// pdftotext ends a page with a form feed and may leave blanks or line breaks before it. Only the
// end is cut; spaces at the front would still make a comparison fail.
std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\f' || s.back() == ' ')) s.pop_back();
    return s;
}

TEST_F(PdfWriterTest, OneLandscapePageASideWithEachPageTextOnItsHalf) {
    struct Case {
        Paper paper;
        const char* size;
    };
    // The sizes are the paper's in points, long edge first: 297 mm / 25.4 * 72 = 841.89 for A4, 11
    // in * 72 = 792 for Letter.
    for (const Case& c : {Case{Paper::a4, "841.89 x 595.276 pts (A4)"},
                          Case{Paper::letter, "792 x 612 pts (letter)"}}) {
        const SheetGrid grid = pdf::laser_grid(c.paper, true, c.paper == Paper::a4 ? 92 : 86);
        std::vector<SideCells> sides;
        for (int s = 1; s <= 3; ++s)
            sides.push_back(side_of(grid, 57,
                                    {{false, 0, 5, "left of side " + std::to_string(s)},
                                     {true, 56, 0, "right of side " + std::to_string(s)}}));
        const std::string file = write_pdf(grid, sides);
        EXPECT_EQ(pdf_test::info(file, "Pages"), "3");
        EXPECT_EQ(pdf_test::info(file, "Page size"), c.size);
        EXPECT_EQ(pdf_test::info(file, "Title"), "doc.txt");
        // The cut between the two crop boxes, two cells past the left page's last column. The
        // right page starts at columns + gutter, so the cut must stay within the gutter or one box
        // would take in text of the other page.
        const double half = grid.left + (grid.columns + 2) * grid.cell_width;
        // The number in the text is also the PDF page asked for, which proves the order of the
        // sides as well as their text.
        for (int s = 1; s <= 3; ++s) {
            EXPECT_EQ(trimmed(pdf_test::page_text(file, s, 0, 0, half, grid.sheet_height)),
                      "left of side " + std::to_string(s));
            EXPECT_EQ(trimmed(pdf_test::page_text(file, s, half, 0, half, grid.sheet_height)),
                      "right of side " + std::to_string(s));
        }
    }
}

TEST_F(PdfWriterTest, EveryCodePage437CharacterIsItsUnicodeTextInDejaVuSansMono) {
    const SheetGrid grid = pdf::laser_grid(Paper::a4, false, 92);
    // Rows of 32 characters with a space between each, so that the reader
    // cannot join them; 00h, 20h and FFh print blank.
    std::vector<Placed> rows;
    std::string expected;
    for (int row = 0; row < 8; ++row) {
        std::string text, line;
        for (int b = row * 32; b < row * 32 + 32; ++b) {
            // Skips the character and its space in both strings, so the later ones close up: row 0
            // starts with 01h in column 0, row 1 with 21h. A full row takes 64 cells.
            if (b == 0x00 || b == 0x20 || b == 0xff) continue;
            text += static_cast<char>(b);
            text += ' ';
            line += platform::cp437_to_utf8(static_cast<unsigned char>(b)) + " ";
        }
        rows.push_back({false, row * 2, 0, text});
        expected += trimmed(line) + "\n";
    }
    const std::string file = write_pdf(grid, {side_of(grid, 69, rows)});
    EXPECT_EQ(trimmed(pdf_test::page_text(file, 1)), trimmed(expected));
    // In the pattern below the name follows the line break directly, so a subset's prefix, as in
    // ABCDEF+Name, would not match. The yes, no, yes are pdffonts' columns for embedded, subset
    // and Unicode map.
    const std::string fonts = pdf_test::run_tool({"pdffonts", file});
    // The one font, embedded, with its text map.
    EXPECT_TRUE(std::regex_search(fonts, std::regex("\nDejaVuSansMono +CID TrueType +Identity-H +yes +no +yes ")))
        << fonts;
    // The space after the name matters: without it the search would also find DejaVuSansMono.
    EXPECT_EQ(fonts.find("DejaVuSans "), std::string::npos) << fonts;
}

TEST_F(PdfWriterTest, CharactersBeyondCodePage437AreTheirOwnText) {
    const SheetGrid grid = pdf::laser_grid(Paper::a4, false, 92);
    // Those the font lacks (an ideograph, the emoji) are the '?' drawn.
    const std::u32string row = U"\u201Cquotes\u201D \u2014 \u0101 \u0142 \u0416\u0438\u0442\u044C "
                               U"\u03A9 \u2260 \u2192 \u2665 \u4E2D \U0001F600 \u263A e\u0303";
    // Placed holds only code page 437 bytes, so the side is made blank and the Unicode row is
    // written into it directly. Each code point takes one cell, also the combining tilde after the
    // e.
    SideCells side = side_of(grid, 3, {});
    side.left[1].replace(4, row.size(), row);
    std::string expected;
    for (const char32_t c : row)
        platform::append_utf8(expected, c == U'\u4E2D' || c > 0xFFFF ? U'?' : c);
    const std::string file = write_pdf(grid, {side});
    EXPECT_EQ(trimmed(pdf_test::page_text(file, 1)), expected);
    const std::string fonts = pdf_test::run_tool({"pdffonts", file});
    EXPECT_EQ(fonts.find("DejaVuSans "), std::string::npos) << fonts;
}

TEST_F(PdfWriterTest, GlyphsStandOnTheCellsOfTheirPrintersGrid) {
    struct Case {
        const char* name;
        SheetGrid grid;
        int rows;
    };
    const Case cases[] = {
        {"laser A4 wide", pdf::laser_grid(Paper::a4, true, 92), 57},
        {"laser Letter close", pdf::laser_grid(Paper::letter, false, 86), 70},
        {"dot A4 wide", pdf::dot_grid(Paper::a4, true, 101, 60), 60},
        {"dot Letter close", pdf::dot_grid(Paper::letter, false, 95, 68), 68},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SheetGrid& g = c.grid;
        // Both words have five letters, so one starting here ends exactly in the page's last
        // column.
        const int last = g.columns - 5;
        const std::string file =
            write_pdf(g, {side_of(g, c.rows,
                                  {{false, 3, 10, "Wleft"},
                                   {true, c.rows - 1, last, "Wlast"}})});
        // Both pages and every row fit on the sheet.
        EXPECT_LE(g.left + (2 * g.columns + g.gutter) * g.cell_width, g.sheet_width);
        EXPECT_LE(g.top + c.rows * g.line_height, g.sheet_height);
        EXPECT_GE(g.top, 0);
        const pdf_test::Box a = pdf_test::word_box(file, "Wleft");
        // Across the sheet the place is exact to 0.05 points, since each letter is one cell wide.
        // Down the sheet the box depends on the font's height, so it only has to lie within its
        // row, give or take a point.
        EXPECT_NEAR(a.x_min, g.left + 10 * g.cell_width, 0.05);
        EXPECT_NEAR(a.x_max - a.x_min, 5 * g.cell_width, 0.05);
        EXPECT_GE(a.y_min, g.top + 3 * g.line_height - 1.0);
        EXPECT_LE(a.y_max, g.top + 4 * g.line_height + 1.0);
        const pdf_test::Box b = pdf_test::word_box(file, "Wlast");
        // Cells are counted from the left page's first column: its columns, then the gutter, then
        // the column on the right page.
        EXPECT_NEAR(b.x_min, g.left + (g.columns + g.gutter + last) * g.cell_width, 0.05);
        EXPECT_LE(b.y_max, g.top + c.rows * g.line_height + 1.0);
    }
}

TEST_F(PdfWriterTest, CreepMovesBothPagesTowardsTheFoldAndNeverAcrossIt) {
    struct Case {
        const char* name;
        SheetGrid grid;
    };
    const Case cases[] = {
        {"laser A4", pdf::laser_grid(Paper::a4, true, 92)},
        {"laser Letter", pdf::laser_grid(Paper::letter, false, 86)},
        {"dot A4", pdf::dot_grid(Paper::a4, true, 101, 60)},
        {"dot Letter", pdf::dot_grid(Paper::letter, false, 95, 68)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SheetGrid& g = c.grid;
        // The outer sheet's side, an inner one's, and one moved as far as
        // the fold allows: the left page's last cell and the right page's
        // first stop at the fold.
        const double room = pdf::fold_room(g);
        // With no room the three creeps would all be 0 and the test would show no movement.
        ASSERT_GT(room, 0);
        const double creeps[] = {0, room / 2, room};
        std::vector<SideCells> sides;
        for (double creep : creeps) {
            sides.push_back(side_of(g, 20, {{false, 2, 10, "Wleft"},
                                            {false, 3, g.columns - 5, "Wedge"},
                                            {true, 5, 0, "Wfold"}}));
            sides.back().creep = creep;
        }
        const std::string file = write_pdf(g, sides);
        const double fold = pdf::fold_x(g);
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(creeps[k]);
            const int page = k + 1;
            // The left page moves right by the creep and the right page moves left by it, hence
            // the plus here and the minus below.
            EXPECT_NEAR(pdf_test::word_box(file, "Wleft", page).x_min,
                        g.left + 10 * g.cell_width + creeps[k], 0.05);
            const pdf_test::Box edge = pdf_test::word_box(file, "Wedge", page);
            const pdf_test::Box right = pdf_test::word_box(file, "Wfold", page);
            EXPECT_NEAR(right.x_min,
                        g.left + (g.columns + g.gutter) * g.cell_width - creeps[k], 0.05);
            EXPECT_LE(edge.x_max, fold + 0.05);
            EXPECT_GE(right.x_min, fold - 0.05);
        }
        // With all the room used, one of the pages touches the fold.
        EXPECT_NEAR(std::min(fold - pdf_test::word_box(file, "Wedge", 3).x_max,
                             pdf_test::word_box(file, "Wfold", 3).x_min - fold),
                    0, 0.05);
    }
}

TEST_F(PdfWriterTest, FoldMarksStandAtTheFoldOnTheEdgesOfMarkedSidesTurnedOrNot) {
    const SheetGrid g = pdf::laser_grid(Paper::a4, true, 92);
    SideCells marked = side_of(g, 57, {{false, 2, 7, "text"}});
    marked.fold_marks = true;
    const SideCells plain = side_of(g, 57, {{false, 2, 7, "text"}});
    const std::string file = write_pdf(g, {marked, plain, marked}, {false, false, true});
    // Points to pixels: at 100 dots per inch a point is about 1.39 pixels.
    const double dot = 100.0 / 72.0, mark = pdf::fold_mark_length * dot;
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        const pdf_test::GreyPage p = pdf_test::grey_page(file, page, 100);
        // A page that could not be drawn has width 0 and no pixels, and reading a pixel from it
        // would run outside the string.
        ASSERT_GT(p.width, 0);
        // Used for the turned page too. Half a turn takes x to the sheet's width less x, so the
        // fold has to lie mid-sheet, to about a pixel, for its marks to be found here.
        const double fold = pdf::fold_x(g) * dot;
        // The mark is thin and may fall between two pixels, so the darkest of three neighbours
        // counts.
        auto darkest = [&](double y) {
            return std::min({p.at(fold - 1, y), p.at(fold, y), p.at(fold + 1, y)});
        };
        // Two heights inside the mark at each edge: near the edge itself and 2 pixels short of the
        // mark's end. The checks after the loop look 2 pixels beyond that end.
        for (double y : {1.0, mark - 2, p.height - 2.0, p.height - mark + 2}) {
            if (page == 2)
                EXPECT_GT(darkest(y), 250) << y;
            else
                EXPECT_LT(darkest(y), 200) << y;
        }
        EXPECT_GT(darkest(mark + 2), 250);
        EXPECT_GT(darkest(p.height - mark - 2), 250);
    }
}

TEST_F(PdfWriterTest, ATurnedSideIsTheSameSideHalfRoundOnItsSheet) {
    const SheetGrid g = pdf::laser_grid(Paper::letter, true, 86);
    const SideCells side = side_of(g, 57, {{false, 2, 7, "Wturn"}, {true, 50, 30, "Wback"}});
    const std::string file = write_pdf(g, {side, side, side}, {false, true, false});
    EXPECT_EQ(pdf_test::info(file, "Pages"), "3");
    for (const char* word : {"Wturn", "Wback"}) {
        SCOPED_TRACE(word);
        const pdf_test::Box upright = pdf_test::word_box(file, word, 1),
                            turned = pdf_test::word_box(file, word, 2),
                            again = pdf_test::word_box(file, word, 3);
        // A word that is not found has a box of -1s.
        ASSERT_GE(upright.x_min, 0);
        // The edges change places in the turn: on a sheet 792 points wide, a word from 100 to 130
        // stands from 662 to 692.
        EXPECT_NEAR(turned.x_min, g.sheet_width - upright.x_max, 0.5);
        EXPECT_NEAR(turned.x_max, g.sheet_width - upright.x_min, 0.5);
        EXPECT_NEAR(turned.y_min, g.sheet_height - upright.y_max, 0.5);
        EXPECT_NEAR(turned.y_max, g.sheet_height - upright.y_min, 0.5);
        // The turn is the side's own: the next side stands upright again.
        EXPECT_NEAR(again.x_min, upright.x_min, 0.01);
        EXPECT_NEAR(again.y_min, upright.y_min, 0.01);
    }
}

TEST_F(PdfWriterTest, ASinkThatRefusesBytesFailsTheFile) {
    const SheetGrid grid = pdf::laser_grid(Paper::a4, true, 92);
    std::size_t taken = 0;
    pdf::PdfWriter writer;
    ASSERT_TRUE(writer.open(
        grid,
        [&](const std::uint8_t*, std::size_t n) {
            // Tested before counting, so the piece that passes 100 is still taken and every later
            // one refused: after 90, a piece of 50 makes 140, and the next fails.
            if (taken > 100) return false;
            taken += n;
            return true;
        },
        "doc.txt"));
    const SideCells side = side_of(grid, 57, {{false, 0, 0, "text"}});
    bool ok = true;
    for (int i = 0; i < 20 && ok; ++i) ok = writer.add_side(side);
    // close() stands first so that it runs even after a failed add_side. The refusal may show in
    // either call, and the error text must still be there after both.
    ok = writer.close() && ok;
    EXPECT_FALSE(ok);
    EXPECT_EQ(writer.error(), "output refused");
}

}  // namespace
