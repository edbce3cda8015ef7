/*
 * Runs the batch print command from its argument list to its output and checks the exit code, the
 * messages and what was printed. A test writes a document into the fixture's folder, calls run,
 * then reads err, out and the files under the name given with -o: .one and .two for the two sides,
 * .pcl or .pdf for a duplex job, .one.pdf and .two.pdf for PDF sides. Expected bytes come from
 * foldrex_print, from a second run with other options, or from such a run cut into pieces and put
 * together anew. Fixture state such as lpt1, input_terminal and interrupt_after steers a run, and
 * so does a foldrex.cfg left in the folder, which later runs read until it is removed.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "batch/exit_code.h"
#include "pdf/sheet.h"
#include "engine/geometry.h"
#include "pdf/tools.h"
#include "run_fixture.h"
#include "support/text_forms.h"

using batch::code;
using batch::ExitCode;
using batch_test::numbered_pages;
using batch_test::read_file;
using batch_test::RunTest;
using batch_test::write_file;

namespace {

// Three sheets of text with tabs, long lines, form feeds and code page 437
// characters.
std::string mixed_document() {
    std::string t;
    for (int i = 1; i <= 300; ++i) {
        t += "Line " + std::to_string(i) + "\tcaf\x82 \xb3\xdb " +
             std::string(i % 7 == 0 ? 130 : 20, static_cast<char>('a' + i % 26)) + "\r\n";
        if (i % 97 == 0) t += "\f";
    }
    return t;
}

// Each case is printed twice, by foldrex_print as the reference and by run, and both side files
// must agree byte for byte. A case describes one job in two ways, as calls on a Job and as command
// line options, so a change to one has to be matched in the other.
TEST_F(RunTest, TheSameBytesAsFoldrexForEachPrinterFromTheSettingsOrTheOptions) {
    using namespace engine;
    struct Case {
        const char* name;
        std::function<void(engine::Job&)> settings;  // as foldrex's menus set them
        // Empty means that run reads the very settings file that the reference used. Otherwise
        // these options alone, starting from the defaults, must lead to the same job.
        std::vector<std::string> options;
    };
    const Case cases[] = {
        {"LaserJet, the defaults", [](engine::Job&) {}, {}},
        {"DeskJet, Letter, close, footer, from the file",
         [](engine::Job& job) {
             set_printer(job, 0, 1);
             set_paper(job, 1);
             format_close_spacing(job);
             format_footer(job);
         },
         {}},
        {"Epson 9 pin, wrap, tabs 4, header on blank pages, from the file",
         [](engine::Job& job) {
             set_printer(job, 1, 0);
             set_truncate_long_lines(job, 0);
             set_tab_columns(job, 4);
             set_header_on_blank_pages(job, 1);
         },
         {}},
        {"Epson 24 pin, Letter, no header, 40 lines, from the options",
         [](engine::Job& job) {
             set_printer(job, 2, 0);
             set_paper(job, 1);
             format_no_header(job);
             // The top margin is read from the job at this point, after the paper and header
             // calls, so the value they left there is passed back and only the line count is
             // chosen here.
             set_lines(job, 40, job.settings.geometry.top_margin, 0);
         },
         {"-P", "epson24", "--paper=letter", "--header=none", "--lines=40"}},
        {"LaserJet, close, 60 columns, wrap, tabs 1, from the options",
         [](engine::Job& job) {
             format_close_spacing(job);
             // As with the lines above, both outer margins are handed back as the job holds them,
             // so that 60 columns is the only new value.
             set_columns(job, 60, job.settings.geometry.left_page_left_margin,
                         job.settings.geometry.right_page_right_margin);
             set_truncate_long_lines(job, 0);
             set_tab_columns(job, 1);
         },
         {"--spacing=close", "--columns=60", "--wrap", "--tabs=1"}},
    };
    const std::string doc = path("doc.txt");
    write_file(doc, mixed_document());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string config = settings_file("foldrex.cfg", c.settings);
        foldrex_print(doc, path("foldrex"), config);
        std::vector<std::string> args = {"-q", "-o", path("print"), doc};
        // A foldrex.cfg still in the folder would be read even without --config, and the options
        // would then be laid over this case's settings instead of the defaults. It can go by now,
        // since foldrex_print has already used it.
        if (c.options.empty()) {
            args.push_back("--config=" + config);
        } else {
            // The options on top of the default settings.
            std::filesystem::remove(config);
            args.insert(args.end(), c.options.begin(), c.options.end());
        }
        ASSERT_EQ(run(args), 0) << err;
        EXPECT_EQ(err, "");
        for (const char* type : {".one", ".two"}) {
            const std::string expected = read_file(path("foldrex") + type);
            // Guards the comparison below: two empty or nearly empty files would also be equal.
            ASSERT_GT(expected.size(), 1000u);
            EXPECT_TRUE(read_file(path("print") + type) == expected) << type;
        }
    }
}

// The first form is printed under names starting with "pc" and serves as the reference; each later
// form overwrites the "host" files and is compared with it. The reference must therefore come
// first in the list.
TEST_F(RunTest, EveryHostFormOfADocumentPrintsAsItsCodePage437Twin) {
    const auto forms = support::text_forms();
    for (const auto& form : forms) {
        SCOPED_TRACE(form.what);
        // One name for all, so that the titles match.
        write_file(path("doc.txt"), form.bytes);
        // The address tells the first form from the rest. This works because the loop variable is
        // a reference into forms; with a copy the test would never be true and no "pc" file would
        // be made.
        const std::string base = path(&form == &forms.front() ? "pc" : "host");
        for (const char* printer : {"laserjet", "epson9", "pdf"})
            ASSERT_EQ(run({"-q", "-P", printer, "-o", base + printer, path("doc.txt")}), 0) << err;
        if (&form == &forms.front()) continue;
        // File names are the base, the printer and the type run together, for example
        // "hostepson9.two". The PDFs are compared by their text below and not by their bytes,
        // since a PDF also records when it was made.
        for (const char* file : {"laserjet.one", "laserjet.two", "epson9.one", "epson9.two"})
            EXPECT_TRUE(read_file(path("host") + file) == read_file(path("pc") + file)) << file;
        EXPECT_EQ(pdf_test::page_text(path("hostpdf.one.pdf"), 1),
                  pdf_test::page_text(path("pcpdf.one.pdf"), 1));
    }
    // Equality alone would hold if every form came out garbled in the same way, so the accented
    // words are also looked for in the reference itself.
    EXPECT_NE(pdf_test::page_text(path("pcpdf.one.pdf"), 1).find("Caf\u00e9 cr\u00e8me br\u00fcl\u00e9e"),
              std::string::npos);
}

// A UTF-8 text's characters: on the PC printers their look-alikes, the bytes
// of its code page 437 twin; in the PDF themselves, as its text.
TEST_F(RunTest, CharactersPrintAsLookalikesAndStayThemselvesInThePdf) {
    // The default job is built only to learn how many lines and columns a page has, so that the
    // documents are sized for the same page that the runs below use; those get no paper, spacing
    // or column options.
    engine::Job defaults;
    engine::apply_default_settings(defaults);
    const engine::PageGeometry g = defaults.settings.geometry;
    for (const auto& d : support::character_documents(g.lines, g.columns)) {
        SCOPED_TRACE(d.what);
        for (const bool twin : {true, false}) {
            // One name for both, so that the titles match.
            write_file(path("doc.txt"), twin ? d.pc : d.utf8);
            const std::string base = path(twin ? "pc" : "host");
            for (const char* printer : {"laserjet", "epson24", "pdf"})
                ASSERT_EQ(run({"-q", "-P", printer, "-o", base + printer, path("doc.txt")}), 0)
                    << err;
        }
        for (const char* file : {"laserjet.one", "laserjet.two", "epson24.one", "epson24.two"})
            EXPECT_TRUE(read_file(path("host") + file) == read_file(path("pc") + file)) << file;
        // Equal page counts show that characters of several UTF-8 bytes did not alter the wrapping
        // or the paging against the twin, where each is a single byte.
        EXPECT_EQ(pdf_test::info(path("hostpdf.one.pdf"), "Pages"),
                  pdf_test::info(path("pcpdf.one.pdf"), "Pages"));
        // Page 1 of the booklet is on the first sheet's first side.
        const std::string text = pdf_test::page_text(path("hostpdf.one.pdf"), 1);
        // The text has to follow its line number directly and end at the line break, so a
        // character that was dropped, doubled or replaced fails here. One check is near the top of
        // the page and one far down.
        EXPECT_NE(text.find("line 2\n" + d.text + "\n"), std::string::npos) << text;
        EXPECT_NE(text.find("line 54\n" + d.text + "\n"), std::string::npos) << text;
    }
}

// The side files cut into their set-up, one piece per sheet (each ends with
// its form feed) and the closing reset.
struct LaserSides {
    std::string setup;
    std::vector<std::string> sheets;
};
// Works from the distance between the first two form feeds, which it takes as the length of every
// piece. This needs two sheets or more, and sheets of equal length, as numbered pages give. The
// pieces stay in file order, which for second sides means the last sheet first.
LaserSides cut(const std::string& side, int sheets) {
    // The literal is split because E is a hexadecimal digit: written in one piece, "\x1bE" would
    // be read as a single, too large escape instead of ESC followed by E.
    const std::string reset = "\x1b" "E";
    LaserSides out;
    // Needs a side at least as long as the reset. On a shorter one the unsigned subtraction wraps
    // round and substr throws std::out_of_range.
    std::size_t end = side.size() - reset.size();
    EXPECT_EQ(side.substr(end), reset);
    std::vector<std::size_t> feeds;
    for (std::size_t i = 0; i < end; ++i)
        if (side[i] == '\f') feeds.push_back(i);
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one. A wrong count is reported and the function goes on.
    EXPECT_EQ(feeds.size(), static_cast<std::size_t>(sheets));
    // With a set-up of 10 bytes and three pieces of 100, the feeds are at 109, 209 and 309. The
    // piece length is then 100, the set-up is the first 109 + 1 - 100 = 10 bytes, and the pieces
    // start at 10, 110 and 210, each including its own form feed.
    const std::size_t piece = feeds[1] - feeds[0];
    out.setup = side.substr(0, feeds[0] + 1 - piece);
    for (std::size_t k = 0; k < feeds.size(); ++k)
        out.sheets.push_back(side.substr(feeds[k] + 1 - piece, piece));
    return out;
}

// Builds the expected duplex job out of the two side files of a run without --duplex. The two runs
// must differ in nothing but --duplex, or the pieces no longer fit.
TEST_F(RunTest, TheDuplexJobIsEachSheetsFirstSideThenItsSecondInOneShortEdgeJob) {
    const std::string doc = path("doc.txt");
    write_file(doc, numbered_pages(10));  // 3 sheets
    for (const char* printer : {"laserjet", "deskjet"}) {
        SCOPED_TRACE(printer);
        ASSERT_EQ(run({"-q", "-P", printer, "--spacing=close", "-o", path("sides"), doc}), 0) << err;
        ASSERT_EQ(run({"-q", "-P", printer, "--spacing=close", "--duplex", "-o", path("job"), doc}), 0)
            << err;
        const LaserSides one = cut(read_file(path("sides.one")), 3);
        const LaserSides two = cut(read_file(path("sides.two")), 3);
        // The second sides come in descending sheet order in their file.
        std::string expected = one.setup + "\x1b&l2S";
        // ESC &l2S above is PCL's command for duplex with short-edge binding, and it is sent once,
        // right after the set-up. For i = 0 this takes the first piece of one and the last piece
        // of two, which are the two sides of sheet 1; i = 2 takes the last and the first, both of
        // sheet 3.
        for (int i = 0; i < 3; ++i) expected += one.sheets[i] + two.sheets[2 - i];
        expected += "\x1b" "E";
        EXPECT_TRUE(read_file(path("job.pcl")) == expected);
        // A duplex job goes into a single .pcl file in place of the pair of side files.
        EXPECT_FALSE(std::filesystem::exists(path("job.one")));
    }
}

// Reads PDF output back as the page numbers that stand on each side, so that a test can write a
// whole imposition as a short list such as "-|1", "6|3".
class PdfRunTest : public RunTest {
protected:
    // "left|right" page numbers on the PDF page, read from each half.
    std::string pages_on(const std::string& file, int page) {
        // The grid serves for the sheet's measures only: the fold is at half the width, and each
        // half is read as a box of its own over the full height.
        const pdf::SheetGrid grid = pdf::laser_grid(pdf::Paper::a4, true, 92);
        const double half = grid.sheet_width / 2;
        // Gives the number of the booklet page in the half that starts at x, or "-" when the half
        // holds no such text, as on a blank page. The search is for a lower-case "page ", so the
        // "Page 1" of a header does not match.
        auto number = [&](double x) {
            std::string text = pdf_test::page_text(file, page, x, 0, half, grid.sheet_height);
            auto at = text.find("page ");
            if (at == std::string::npos) return std::string("-");
            // Skips the five characters of "page " and takes the digits after them: for "page 12"
            // followed by a line break, with at = 0, the digits end at 7 and 7 - 0 - 5 = 2
            // characters are taken. If the text ends with the digits, the search gives npos, the
            // count becomes huge and substr stops at the end of the text.
            return text.substr(at + 5, text.find_first_not_of("0123456789", at + 5) - at - 5);
        };
        return number(0) + "|" + number(half);
    }
    // PDF pages count from 1, and the list keeps the file's order, which is the order of printing.
    std::vector<std::string> all_pages(const std::string& file) {
        std::vector<std::string> pages;
        const int count = std::stoi(pdf_test::info(file, "Pages"));
        for (int p = 1; p <= count; ++p) pages.push_back(pages_on(file, p));
        return pages;
    }
};

// On sheet k of a booklet of n sheets the first side holds pages 4n - 2k + 2 and 2k - 1, and the
// second side 2k and 4n - 2k + 1. With n = 2, sheet 1 is 8|1 and 2|7 and sheet 2 is 6|3 and 4|5;
// pages 7 and 8 do not exist here and read as "-".
TEST_F(PdfRunTest, SidesInPrintingOrderWithTheirPagesHeadersAndTitle) {
    const std::string doc = path("doc.txt");
    write_file(doc, numbered_pages(6));  // 2 sheets, pages 7 and 8 blank
    // In a title /f stands for the document's name, so the header should read "Notes " followed by
    // the path given on the command line.
    ASSERT_EQ(run({"-q", "-P", "pdf", "-o", path("book"), "--title=Notes /f", doc}), 0) << err;
    // First sides by ascending sheet, second sides by descending sheet.
    EXPECT_EQ(all_pages(path("book.one.pdf")), (std::vector<std::string>{"-|1", "6|3"}));
    EXPECT_EQ(all_pages(path("book.two.pdf")), (std::vector<std::string>{"4|5", "2|-"}));
    const std::string front = pdf_test::page_text(path("book.one.pdf"), 1);
    EXPECT_NE(front.find("Notes " + doc), std::string::npos) << front;
    EXPECT_NE(front.find("Page 1"), std::string::npos);
    EXPECT_EQ(front.find("Page 8"), std::string::npos) << "a blank page carries no header";
    EXPECT_NE(front.find("\u2500\u2500\u2500\u2500"), std::string::npos) << "the rule under the header";

    // A host name in UTF-8 is found, and titles the pages as it reads.
    write_file(path("r\u00e9sum\u00e9.txt"), numbered_pages(1));
    ASSERT_EQ(run({"-q", "-P", "pdf", "-o", path("cv"), "--title=/f", path("r\u00e9sum\u00e9.txt")}), 0)
        << err;
    EXPECT_NE(pdf_test::page_text(path("cv.one.pdf"), 1).find(path("r\u00e9sum\u00e9.txt")),
              std::string::npos);

    // With --duplex the two sides of a sheet follow each other in one file, so the sheets come in
    // ascending order throughout and nothing is reversed.
    ASSERT_EQ(run({"-q", "-P", "pdf", "--duplex", "-o", path("book"), doc}), 0) << err;
    EXPECT_EQ(all_pages(path("book.pdf")),
              (std::vector<std::string>{"-|1", "2|-", "6|3", "4|5"}));
    // A4 on its side: 297 mm is 841.89 points and 210 mm is 595.276.
    EXPECT_EQ(pdf_test::info(path("book.pdf"), "Page size"), "841.89 x 595.276 pts (A4)");

    // Sheet and side choices combine: one side of one sheet remains, and no file is made for the
    // side that was not asked for.
    ASSERT_EQ(run({"-q", "-P", "pdf", "--sheets=2", "--side=second", "-o", path("part"), doc}), 0)
        << err;
    EXPECT_EQ(all_pages(path("part.two.pdf")), (std::vector<std::string>{"4|5"}));
    EXPECT_FALSE(std::filesystem::exists(path("part.one.pdf")));
}

TEST_F(RunTest, ProofsOfEverySideNamedInPrintingOrder) {
    const std::string doc = path("doc.txt");
    write_file(doc, numbered_pages(10));  // 3 sheets
    // A directory iterator gives its entries in no fixed order, hence the sort. The names start
    // with a zero-padded serial number, so sorted order is also printing order.
    auto names = [&](const std::string& folder) {
        std::vector<std::string> found;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            found.push_back(e.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    };
    ASSERT_EQ(run({"-q", "-o", path("book"), "--proof=" + path("proofs"), doc}), 0) << err;
    EXPECT_EQ(names(path("proofs")),
              (std::vector<std::string>{"001-sheet001-first.png", "002-sheet002-first.png",
                                        "003-sheet003-first.png", "004-sheet003-second.png",
                                        "005-sheet002-second.png", "006-sheet001-second.png"}));
    // Kept for the last check of this test, where the same name must hold a different picture.
    const std::string png = read_file(path("proofs/001-sheet001-first.png"));
    // A PNG file starts with one non-ASCII byte and then the letters PNG, so the comparison starts
    // at offset 1.
    EXPECT_EQ(png.substr(1, 3), "PNG");
    ASSERT_EQ(run({"-q", "-P", "epson9", "--duplex", "-o", path("x"), "--proof", path("p"), doc}),
              code(ExitCode::bad_option));
    // The serial numbers start again at 001 for the sheets chosen, while the sheet numbers stay
    // those of the whole booklet. The order is that of a duplex job, both sides of sheet 2 and
    // then both of sheet 3.
    ASSERT_EQ(run({"-q", "-P", "pdf", "--duplex", "-o", path("book"), "--proof", path("duplex"),
                   "--sheets=2-3", doc}),
              0)
        << err;
    EXPECT_EQ(names(path("duplex")),
              (std::vector<std::string>{"001-sheet002-first.png", "002-sheet002-second.png",
                                        "003-sheet003-first.png", "004-sheet003-second.png"}));

    // A shorter booklet's set replaces the longer one's pictures whole; the
    // folder's other files stay, and a replaced picture keeps its modes.
    write_file(path("proofs/notes.txt"), "mine");
    // Close to a proof's name but with fewer digits in both numbers. Clearing out the old set has
    // to match the exact form of its names, or this file would go too.
    write_file(path("proofs/01-sheet1-first.png"), "not one of ours");
    std::filesystem::permissions(path("proofs/001-sheet001-first.png"), std::filesystem::perms(0640));
    write_file(path("short.txt"), numbered_pages(3));  // 1 sheet
    // One sheet makes two pictures where six were before: 001 is replaced, 002 changes from a
    // first side to a second, and 003 to 006 must disappear.
    ASSERT_EQ(run({"-q", "-o", path("book"), "--proof=" + path("proofs"), path("short.txt")}), 0) << err;
    EXPECT_EQ(names(path("proofs")),
              (std::vector<std::string>{"001-sheet001-first.png", "002-sheet001-second.png",
                                        "01-sheet1-first.png", "notes.txt"}));
    EXPECT_EQ(std::filesystem::status(path("proofs/001-sheet001-first.png")).permissions(),
              std::filesystem::perms(0640));
    EXPECT_FALSE(read_file(path("proofs/001-sheet001-first.png")) == png);
}

// Each row gives arguments, the exit code and the whole message after the program's name. Ranges
// in the messages depend on the document too: five pages make two sheets, hence "from 1 to 2" for
// --sheets.
TEST_F(RunTest, EachFailureHasItsExitCodeAndOneLineNamingTheFileOrOption) {
    write_file(path("doc.txt"), numbered_pages(5));
    write_file(path("empty.txt"), "");
    // Byte 0x1a, the old Ctrl+Z end mark, ends the text, so a file that starts with it is not
    // empty and yet has nothing to print. The literal is split because the 'a' that follows would
    // be taken as part of the hexadecimal escape.
    write_file(path("eof.txt"), "\x1a" "after the end");
    write_file(path("long.txt"), numbered_pages(501));
    // Forty pages make 10 sheets, and the creep limits below depend on how deep the innermost
    // sheet lies. With signatures of 8 it moves 7 times the creep, and 7 x 0.41 = 2.87 mm; in one
    // booklet of 10 it moves 9 times, and 9 x 0.31 = 2.79 mm. The deeper the stack, the smaller
    // the creep allowed.
    write_file(path("forty.txt"), numbered_pages(40));
    std::filesystem::create_directory(path("folder"));
    const std::string doc = path("doc.txt");
    struct Case {
        std::vector<std::string> args;
        ExitCode code;
        std::string line;
    };
    // A message names an option by its full long form however it was typed: -o appears as
    // --output, and the shortened --retr=10 as --retries=10. A failure with a file starts with the
    // file's path instead.
    const Case cases[] = {
        {{path("missing.txt")}, ExitCode::unreadable_document,
         path("missing.txt") + ": No such file or directory"},
        {{path("folder")}, ExitCode::unreadable_document, path("folder") + ": not a plain file"},
        {{"--colour", doc}, ExitCode::bad_option, "--colour: unknown option (see --help)"},
        {{"--lines=56", doc}, ExitCode::bad_option,
         "--lines=56: from 1 to 55 (HP Laserjet, A4, wide spacing, with a header or footer)"},
        {{"-P", "epson9", "--spacing=close", "--header=none", "--lines=69", doc}, ExitCode::bad_option,
         "--lines=69: from 1 to 68 (Epson 9 pin, A4, close spacing)"},
        {{"--paper=letter", "--columns=87", doc}, ExitCode::bad_option,
         "--columns=87: from 20 to 86 (HP Laserjet, US Letter)"},
        {{"--tabs=100", doc}, ExitCode::bad_option, "--tabs=100: from 1 to 99"},
        {{"--title=" + std::string(69, 't'), doc}, ExitCode::bad_option, "--title: at most 68 characters"},
        {{"--sheets=3", doc}, ExitCode::bad_option, "--sheets=3: from 1 to 2 (the booklet has 2 sheets)"},
        {{"--sheets=2-1", doc}, ExitCode::bad_option,
         "--sheets=2-1: the last sheet comes before the first"},
        {{"--sheets=0", doc}, ExitCode::bad_option, "--sheets=0: from 1 to 2 (the booklet has 2 sheets)"},
        {{"--sheets=3-", doc}, ExitCode::bad_option, "--sheets=3-: from 1 to 2 (the booklet has 2 sheets)"},
        {{"--sheets=a-b", doc}, ExitCode::bad_option, "--sheets=a-b: from 1 to 2 (the booklet has 2 sheets)"},
        {{"--lines=many", doc}, ExitCode::bad_option,
         "--lines=many: from 1 to 55 (HP Laserjet, A4, wide spacing, with a header or footer)"},
        {{"--retries=0", doc}, ExitCode::bad_option, "--retries=0: from 1 to 9"},
        {{"--retr=10", doc}, ExitCode::bad_option, "--retries=10: from 1 to 9"},
        {{"-o", "-", doc}, ExitCode::bad_option,
         "--output=-: standard output takes one file, and the sides make two (give --duplex or --side)"},
        {{"--config=" + path("none.cfg"), doc}, ExitCode::bad_option,
         "--config=" + path("none.cfg") + ": Can't find FOLDREX.CFG"},
        {{"-o", path("book.pdf"), doc}, ExitCode::bad_option,
         "--output=" + path("book.pdf") + ": The file type should not be entered"},
        {{"-o", path("b"), "-d", "LPT1", doc}, ExitCode::bad_option,
         "--output=" + path("b") + " and --port=LPT1: files or a port, not both"},
        {{"-d", "LPT1", doc}, ExitCode::bad_option,
         "LPT1: both sides need the stack turned in between, and standard input is no terminal "
         "to wait at (give --duplex or --side)"},
        {{"-P", "epson24", "--duplex", "-o", path("b"), doc}, ExitCode::bad_option,
         "--duplex: the Epson printers print one side at a time"},
        {{"--duplex", "--side=first", "-o", path("b"), doc}, ExitCode::bad_option,
         "--side=first: --duplex prints both sides"},
        {{path("empty.txt")}, ExitCode::nothing_to_print, path("empty.txt") + ": File is 0 bytes long"},
        {{path("eof.txt")}, ExitCode::nothing_to_print, path("eof.txt") + ": no text to print"},
        {{path("long.txt")}, ExitCode::nothing_to_print,
         path("long.txt") + ": Too many pages, 500 is maximum"},
        {{"-o", path("missing/book"), doc}, ExitCode::output_failed,
         path("missing/book") + ".one: No such file or directory"},
        {{"--proof=" + doc, doc}, ExitCode::output_failed, doc + ": Not a directory"},
        {{"--signature=200", doc}, ExitCode::bad_option,
         "--signature=200: from 0 to 125 sheets (0: one booklet)"},
        {{"--creep=2", doc}, ExitCode::bad_option, "--creep=2: from 0 to 1 (millimetres a sheet)"},
        {{"-P", "epson9", "--creep=0.1", doc}, ExitCode::bad_option,
         "--creep=0.1: the Epson printers print without creep"},
        {{"--fold-marks", doc}, ExitCode::bad_option,
         "--fold-marks: drawn on PDF pages and proofs only (give --printer=pdf or --proof)"},
        {{"--signature=8", "--creep=0.42", path("forty.txt")}, ExitCode::bad_option,
         "--creep=0.42: at most 0.41 with signatures of 8 sheets, or a line would cross the fold"},
        {{"--creep=0.5", path("forty.txt")}, ExitCode::bad_option,
         "--creep=0.5: at most 0.31 with one booklet of 10 sheets, or a line would cross the fold"},
        {{"-P", "pdf", "--paper=letter", "--signature=4", "--creep=0.85", path("forty.txt")},
         ExitCode::bad_option,
         "--creep=0.85: at most 0.84 with signatures of 4 sheets, or a line would cross the fold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Into files unless the case is about where the output goes.
        std::vector<std::string> args = {"-q"};
        // Compares whole words, so a row that gave its destination as --output=NAME would not be
        // recognised and would get a second one. A new row should use -o, -d or --duplex as
        // separate arguments.
        const bool destination_given = std::any_of(c.args.begin(), c.args.end(), [](auto& a) {
            return a == "-o" || a == "-d" || a == "--duplex";
        });
        if (!destination_given) args.insert(args.end(), {"-o", path("book")});
        args.insert(args.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(run(args), code(c.code));
        // The whole of err is compared, so a second line or a leftover progress display fails as
        // well.
        EXPECT_EQ(err, "foldrex-print: " + c.line + "\n");
    }
    // Nothing was written by the failures.
    EXPECT_FALSE(std::filesystem::exists(path("book.one")));
    EXPECT_FALSE(std::filesystem::exists(path("b.one")));
    EXPECT_EQ(run({"--help"}), 0);
    EXPECT_NE(out.find("Usage: foldrex-print [OPTION]... FILE"), std::string::npos);
    EXPECT_EQ(run({"--version"}), 0);
    EXPECT_EQ(out, "foldrex-print 3.30\n");
}

// A run has to replace its files and pictures all together or not at all. The outputs are filled
// with the word "old", the run is broken off at different points, and afterwards every one of them
// must still say "old".
TEST_F(RunTest, AStoppedOrFailedRunLeavesTheOldFilesAndPicturesWholeAndNoTemporaryOnes) {
    const std::string doc = path("doc.txt");
    write_file(doc, numbered_pages(12));
    const std::string proofs = path("proofs");
    std::filesystem::create_directory(proofs);
    // Writes the side files of both kinds of printer, so a run for one also shows that it leaves
    // the other's alone. Four files and two pictures make the six entries counted below.
    auto write_old = [&] {
        for (const char* type : {".one", ".two", ".one.pdf", ".two.pdf"}) write_file(path("book") + type, "old");
        for (const char* name : {"001-sheet001-first.png", "002-sheet002-first.png"})
            write_file(proofs + "/" + name, "old");
    };
    // The old files and pictures, and nothing beside them (no temporary file).
    auto all_old = [&] {
        int entries = 0;
        for (const std::string& folder : {dir, proofs})
            for (const auto& e : std::filesystem::directory_iterator(folder)) {
                const std::string name = e.path().filename().string();
                // The folder also holds the document, the proofs folder and the output of the
                // complete run, which are passed over here. Names with a leading dot are counted,
                // so a hidden temporary file would show up in the total.
                if (folder == dir && !name.starts_with("book") && !name.starts_with(".")) continue;
                ++entries;
                EXPECT_TRUE(read_file(e.path()) == "old") << e.path();
            }
        EXPECT_EQ(entries, 6);
    };
    // The places in this list matter: below, index 2 (the -o name) and index 4 (the proofs folder)
    // are overwritten by position.
    const std::vector<std::string> args = {"-q", "-o", path("book"), "--proof", proofs, doc};
    for (const std::string printer : {"laserjet", "pdf"}) {
        SCOPED_TRACE(printer);
        std::vector<std::string> line = args;
        line.insert(line.end(), {"-P", printer});
        // How often a whole run asks whether to stop.
        interrupt_after = 1 << 30;
        interrupt_calls = 0;
        // Uses other names so that the counting run does not touch the files under test.
        // Everything else is the same, so the number of questions asked also holds for the
        // interrupted runs.
        std::vector<std::string> whole = line;
        whole[2] = path("whole");
        whole[4] = path("whole-proofs");
        ASSERT_EQ(run(whole), 0) << err;
        const int asked = interrupt_calls;
        // Stopped on the first side, or at the very end, once every side
        // and picture was made.
        for (int after : {3, asked - 1}) {
            // The second value, asked - 1, reaches the last question of a complete run, when all
            // output has been made but must not yet have replaced the old files. The old files are
            // written anew for each value, so one round cannot hide damage done by the one before.
            write_old();
            interrupt_after = after;
            interrupt_calls = 0;
            EXPECT_EQ(run(line), code(ExitCode::output_failed)) << after;
            EXPECT_EQ(err, "foldrex-print: interrupted\n");
            all_old();
        }
    }
    // Lifts the limit, so that the run below fails because of the picture and not through an
    // interruption.
    interrupt_after = -1;
    // A picture that may not be replaced fails the whole run.
    write_old();
    std::filesystem::permissions(proofs + "/002-sheet002-first.png", std::filesystem::perms(0444));
    // Root may write to a file whatever its mode says, and then there is no failure to test; the
    // check is skipped in that case. Otherwise the first picture, which could have been replaced,
    // must stay old along with the rest.
    if (::access((proofs + "/002-sheet002-first.png").c_str(), W_OK) != 0) {
        EXPECT_EQ(run(args), code(ExitCode::output_failed));
        EXPECT_NE(err.find(proofs + "/002-sheet002-first.png: "), std::string::npos) << err;
        all_old();
    }
}

// The port is an ordinary file here, so what was sent can be compared with the side files that -o
// makes from the same document. It is emptied before each job, so that only that job's bytes are
// compared.
TEST_F(RunTest, APortGetsOneJobASideWithTheStackTurnedOnTheTerminalInBetween) {
    const std::string doc = path("doc.txt");
    write_file(doc, numbered_pages(5));
    const std::string port = path("lpt1");
    write_file(port, "");
    lpt1.set(port);
    ASSERT_EQ(run({"-q", "-o", path("book"), doc}), 0);
    // Printing both sides to a port needs a terminal to wait at; without this the run is refused
    // as a bad option, as in the table of failures.
    input_terminal = true;
    ASSERT_EQ(run({"-q", "-d", "lpt1", doc}), 0) << err;
    EXPECT_EQ(lines_typed, 1);
    EXPECT_EQ(err,
              "foldrex-print: Please take the paper from the output tray and place it back in the "
              "input hopper without changing the orientation. Press Enter when ready, or Ctrl+D "
              "to stop.\n");
    // Both jobs reach the port complete and in order, each with its own set-up and reset, and the
    // turning of the stack adds nothing to the bytes.
    EXPECT_TRUE(read_file(port) == read_file(path("book.one")) + read_file(path("book.two")));

    // With the pause between sheets of the settings: before each further
    // sheet of a side, not before the first; the bytes stay the same.
    settings_file("foldrex.cfg", [](engine::Job& job) { engine::set_pause_between_sheets(job, 1); });
    write_file(port, "");
    lines_typed = 0;
    // The second sides start with the last sheet, so sheet 2 prints without a pause and the one
    // question asked is for sheet 1. The side alone is requested, so there is no stack to turn and
    // no other prompt.
    ASSERT_EQ(run({"-q", "-d", "LPT1", "--sheets=1-2", "--side=second", doc}), 0) << err;
    EXPECT_EQ(lines_typed, 1);
    EXPECT_EQ(err, "foldrex-print: Sheet 1 next. Press Enter when ready, or Ctrl+D to stop.\n");
    EXPECT_TRUE(read_file(port) == read_file(path("book.two")));
    // Otherwise the pause between sheets would also apply to the runs that follow.
    std::filesystem::remove(path("foldrex.cfg"));

    // -d takes what LPT1 may hold, in its place: a path or a spooler.
    lpt1.set(path("unused"));
    // A leading bar marks a shell command that gets the job on its standard input; anything else
    // is a path. LPT1 leads to a different file meanwhile, and that file must not come into being.
    for (const std::string& given : {port, "|cat >" + port}) {
        SCOPED_TRACE(given);
        write_file(port, "");
        ASSERT_EQ(run({"-q", "-d", given, "--side=first", doc}), 0) << err;
        EXPECT_TRUE(read_file(port) == read_file(path("book.one")));
    }
    EXPECT_FALSE(std::filesystem::exists(path("unused")));

    // A spooler that fails says why, and how it ended; one that ends
    // without taking the job is no printer time-out.
    write_file(path("long.txt"), numbered_pages(200));
    // port is what LPT1 leads to or, when line starts with a bar, what is given to -d directly;
    // the message then names the command itself instead of LPT1.
    struct Failure {
        std::string port, file, line;
    };
    // The first command reads the whole job and fails afterwards, so its own words are reported.
    // The others never read: a short job could fit into the pipe's buffer and seem to be taken,
    // which is why they get the 200 pages of long.txt. In the third, $$ is the shell's own process
    // number, so the shell ends by a signal and has no exit status.
    const Failure failures[] = {
        {"|cat >/dev/null; echo no such printer >&2; exit 1", doc,
         "LPT1: Printer command failed: no such printer (exit status 1)"},
        {"|exit 3", path("long.txt"), "LPT1: the spooler ended without taking the job (exit status 3)"},
        {"|kill -9 $$", path("long.txt"), "LPT1: the spooler ended without taking the job (signal 9)"},
        {"|echo no queue >&2; exit 4", path("long.txt"),
         "|echo no queue >&2; exit 4: the spooler ended without taking the job (exit status 4)"},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.port);
        const bool given = f.line.starts_with("|");
        lpt1.set(given ? path("unused") : f.port);
        EXPECT_EQ(run({"-q", "-d", given ? f.port : "LPT1", "--side=first", f.file}),
                  code(ExitCode::output_failed));
        EXPECT_EQ(err, "foldrex-print: " + f.line + "\n");
    }

    // A port that takes nothing: the retries of the settings, then a stop.
    const std::string config = settings_file("foldrex.cfg", [](engine::Job& job) { engine::set_printer_retries(job, 3); });
    mkfifo(path("fifo").c_str(), 0600);  // no reader: every byte times out
    lpt1.set(path("fifo"));
    // The counter is read before and after the run, so only the difference matters: three tries,
    // as set in the settings file, and three offers to the port.
    const auto offered = platform::printer_offers(0);
    EXPECT_EQ(run({"-q", "-d", "LPT1", "--side=first", doc}), code(ExitCode::output_failed));
    EXPECT_EQ(err, "foldrex-print: LPT1: Printer timeout, 3 tries\n");
    EXPECT_EQ(platform::printer_offers(0) - offered, 3u);
}

// The port's variables say what stands behind -d: the same bytes as the
// options that ask for them, into files.
TEST_F(RunTest, APortTakesPdfOrTurnsTheSheetsAsItsVariablesSay) {
    const std::string doc = path("doc.txt");
    write_file(doc, numbered_pages(10));
    const std::string port = path("lpt1");
    lpt1.set(port);
    support::ScopedEnv format("LPT1_FORMAT", std::nullopt);
    support::ScopedEnv duplex("LPT1_DUPLEX", std::nullopt);
    // Each row prints the document twice, to the port with port_options while the variables are
    // set, and into files with file_options while they are still set; file names the output to
    // compare with. The rows also show that the values are read without regard to case and that an
    // empty one gives the default.
    struct Case {
        const char* format;
        const char* duplex;
        std::vector<std::string> port_options;
        std::vector<std::string> file_options;
        const char* file;
        bool pdf;
    };
    // Standard input is no terminal: only a duplex job may have both sides.
    const Case cases[] = {
        {"pdf", "", {"--side=first"}, {"-P", "pdf", "--side=first"}, "f.one.pdf", true},
        {"PDF", "no", {"--side=second"}, {"-P", "pdf", "--side=second"}, "f.two.pdf", true},
        {"pdf", "short-edge", {}, {"-P", "pdf", "--duplex"}, "f.pdf", true},
        {"printer", "short-edge", {}, {"--duplex"}, "f.pcl", false},
        {"", "Short-Edge", {"-P", "deskjet"}, {"-P", "deskjet", "--duplex"}, "f.pcl", false},
        {"", "short-edge", {"--side=first"}, {"--side=first"}, "f.one", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.duplex);
        format.set(c.format);
        duplex.set(c.duplex);
        write_file(port, "");
        std::vector<std::string> args = {"-q", "-d", "LPT1"};
        args.insert(args.end(), c.port_options.begin(), c.port_options.end());
        args.push_back(doc);
        ASSERT_EQ(run(args), 0) << err;
        args = {"-q", "-o", path("f")};
        args.insert(args.end(), c.file_options.begin(), c.file_options.end());
        args.push_back(doc);
        ASSERT_EQ(run(args), 0) << err;
        const std::string sent = read_file(port);
        const std::string made = read_file(path(c.file));
        // Checks the kind of output on its own, since two runs that both ignored the format would
        // still agree with each other.
        EXPECT_EQ(sent.starts_with("%PDF"), c.pdf);
        EXPECT_TRUE(sent == made);  // not EXPECT_EQ: kilobytes of PDF
    }

    // A path given to -d stands in for LPT1, and takes its setup.
    write_file(port, "");
    // The file compared with below, f.pdf, was left by the third row of the table, the only one
    // that makes a PDF duplex job; the later rows write other names. Dropping or moving that row
    // would break this check.
    format.set("pdf");
    duplex.set("short-edge");
    ASSERT_EQ(run({"-q", "-d", port, doc}), 0) << err;
    EXPECT_TRUE(read_file(port) == read_file(path("f.pdf")));

    // A value it does not know stops the run before a byte is sent.
    write_file(port, "");
    format.set("postscript");
    duplex.set("");
    EXPECT_EQ(run({"-q", "-d", "LPT1", "--side=first", doc}), code(ExitCode::bad_option));
    EXPECT_EQ(err, "foldrex-print: LPT1_FORMAT=postscript: printer or pdf\n");
    format.set("");
    duplex.set("long-edge");
    EXPECT_EQ(run({"-q", "-d", "LPT1", doc}), code(ExitCode::bad_option));
    EXPECT_EQ(err, "foldrex-print: LPT1_DUPLEX=long-edge: no or short-edge\n");
    // Covers both refusals above, since the port was emptied before the first of them.
    EXPECT_EQ(read_file(port), "");
    // Files are no port.
    EXPECT_EQ(run({"-q", "-o", path("f"), doc}), 0) << err;
}

// Follows the settings through their sources: the file beside the program, then the user's own in
// front of it, then a damaged file, and last the same files named with --config. The printer tells
// which source won, since its first two bytes differ: ESC @ for the Epson, ESC E for the LaserJet.
TEST_F(RunTest, TheSettingsFileBesideTheProgramSetsPrinterAndOutput) {
    const std::string doc = path("doc.txt");
    write_file(doc, numbered_pages(3));
    // The settings send the output to files, by a name relative to the
    // working directory as foldrex finds it.
    settings_file("foldrex.cfg", [&](engine::Job& job) {
        engine::set_printer(job, 1, 0);
        engine::set_output_port(job, 2);
        engine::set_output_file_name(job, path("fromcfg"));
    });
    ASSERT_EQ(run({"-q", doc}), 0) << err;
    const std::string one = read_file(path("fromcfg.one"));
    EXPECT_EQ(one.substr(0, 2), "\x1b@") << "the Epson printer of the job.settings";

    // As foldrex does, the user's own settings file comes before the
    // program folder's.
    const std::string beside = read_file(path("foldrex.cfg"));
    // settings_file writes into the program's folder, so the user's file is made there, copied to
    // its place, and the earlier contents, kept in beside, are put back. After that the two files
    // disagree in both printer and output name.
    settings_file("foldrex.cfg", [&](engine::Job& job) {
        engine::set_printer(job, engine::PrinterClass::hp_laser, false);
        engine::set_output_port(job, engine::OutputPort::files);
        engine::set_output_file_name(job, path("fromuser"));
    });
    write_file(path("config/foldrex/foldrex.cfg"), read_file(path("foldrex.cfg")));
    write_file(path("foldrex.cfg"), beside);
    ASSERT_EQ(run({"-q", doc}), 0) << err;
    EXPECT_EQ(read_file(path("fromuser.one")).substr(0, 2), "\x1b" "E");
    // From here on the file beside the program has to be the one that is read.
    std::filesystem::remove(path("config/foldrex/foldrex.cfg"));

    // A damaged file: as foldrex does, a warning and the defaults.
    std::string image = read_file(path("foldrex.cfg"));
    image[235] = 3;  // tab columns 3: a format error
    write_file(path("foldrex.cfg"), image);
    ASSERT_EQ(run({"-q", "-o", path("book"), doc}), 0) << err;
    EXPECT_EQ(err, "foldrex-print: " + path("foldrex.cfg") +
                       ": Format error in FOLDREX.CFG; the defaults are used\n");
    // The damaged file asks for the Epson, so a LaserJet start shows that none of its settings
    // were used, not even those that are in order.
    EXPECT_EQ(read_file(path("book.one")).substr(0, 2), "\x1b" "E");
    // Named with --config, the same file is an error, and so is a file that
    // holds no settings at all, short, long or old.
    std::string old_version = image;
    // Overwrites the three bytes from offset 259 with another version number; the length of the
    // file stays the same.
    old_version.replace(259, 3, "299");
    write_file(path("old.cfg"), old_version);
    write_file(path("long.cfg"), std::string(600, 'x'));
    for (const std::string& file : {path("foldrex.cfg"), doc, path("old.cfg"), path("long.cfg")}) {
        // What is only a warning for a file found by itself is an error for a file the user has
        // named: the run stops with the bad-option code instead of going on with the defaults.
        EXPECT_EQ(run({"-q", "--config", file, "-o", path("book"), doc}), code(ExitCode::bad_option));
        EXPECT_EQ(err, "foldrex-print: --config=" + file + ": not a foldrex settings file\n");
    }
}

// Calls batch::run with a changed Host, because the fixture's own run takes only arguments. The
// progress line depends on the two fields set here and on -q being absent.
TEST_F(RunTest, TheProgressLineOnATerminalIsClearedAtTheEnd) {
    const std::string doc = path("doc.txt");
    write_file(doc, numbered_pages(5));
    batch::Host h = host();
    h.error_is_terminal = true;
    h.error_columns = 80;
    ASSERT_EQ(batch::run(std::vector<std::string>{"-o", path("book"), doc}, h), 0);
    // The 33 characters are the carriage return, two brackets and 30 dots: the bar as it is first
    // drawn, with nothing done yet.
    EXPECT_EQ(err.substr(0, 33), "\r[..............................]");
    EXPECT_NE(err.find(" sheet 1 of 2, first side, "), std::string::npos) << err;
    // The output must end with a carriage return, a run of blanks over the old line, and another
    // carriage return. The search starts at size - 2 to pass over the last one, and the substring
    // is exactly what lies between the two, which must be blanks only.
    const auto last = err.rfind('\r', err.size() - 2);
    EXPECT_EQ(err.substr(last + 1, err.size() - last - 2).find_first_not_of(' '), std::string::npos);
    EXPECT_EQ(err.back(), '\r');
    // Emptied by hand, so that the next check sees only what the quiet run wrote.
    err.clear();
    ASSERT_EQ(batch::run(std::vector<std::string>{"-q", "-o", path("book"), doc}, h), 0);
    EXPECT_EQ(err, "");
}

// Fills in a Request directly instead of parsing arguments. Both settings files ask for the Epson,
// so a LaserJet job proves that default_settings kept them out.
TEST_F(RunTest, ARequestMadeElsewhereKeepsToTheDefaultsAndNamesTheDocumentItself) {
    const std::string doc = path("doc.txt");
    write_file(doc, numbered_pages(4));
    // Settings files beside the program and the user's own: both ignored.
    settings_file("foldrex.cfg", [](engine::Job& job) { engine::set_printer(job, 1, 0); });
    write_file(path("config/foldrex/foldrex.cfg"), read_file(path("foldrex.cfg")));
    batch::Request q;
    q.default_settings = true;
    q.file = doc;
    // Takes the place of the path, in the page titles as well as in messages.
    q.name = "Minutes";
    q.duplex = true;
    q.copies = 2;
    q.quiet = true;
    q.output_base = batch::Given<std::string>{path("book"), "--output"};
    batch::Host h = host();
    // Replaces the usual "foldrex-print: " at the start of a message.
    h.message_prefix = "ERROR: ";
    ASSERT_EQ(batch::run_request(q, h), 0) << err;
    const std::string job = read_file(path("book.pcl"));
    EXPECT_EQ(job.substr(0, 2), "\x1b" "E") << "the LaserJet of the defaults";
    // Two copies of a one-sheet booklet: its four pages twice, each titled
    // by the request's name.
    std::size_t titles = 0;
    for (auto at = job.find("Minutes, "); at != std::string::npos;
         at = job.find("Minutes, ", at + 1))
        ++titles;
    EXPECT_EQ(titles, 8u);
    // The path must not show through anywhere in the job, not only in the titles.
    EXPECT_EQ(job.find("doc.txt"), std::string::npos);

    // The same request is used again on the emptied file: the error too must give the request's
    // name and not the path.
    write_file(doc, "");
    EXPECT_EQ(batch::run_request(q, h), code(ExitCode::nothing_to_print));
    EXPECT_EQ(err, "ERROR: Minutes: File is 0 bytes long\n");
}

}  // namespace

namespace {

// With signatures of 2 sheets, pages 1 to 8 form a booklet on sheets 1 and 2, and sheet 3 is a
// booklet of one sheet with 12|9 and 10|11, where 11 and 12 are blank. The printing order ignores
// the signatures: all first sides go up from sheet 1 to 3, and all second sides come down from 3
// to 1.
TEST_F(PdfRunTest, SignaturesAreBookletsOfTheirOwnPagesWithSheetsCountedAcrossThem) {
    const std::string doc = path("doc.txt");
    write_file(doc, numbered_pages(10));  // 3 sheets: 1 to 8, then 9 and 10 with two blanks
    ASSERT_EQ(run({"-q", "-P", "pdf", "--signature=2", "-o", path("book"), doc}), 0) << err;
    EXPECT_EQ(all_pages(path("book.one.pdf")), (std::vector<std::string>{"8|1", "6|3", "-|9"}));
    EXPECT_EQ(all_pages(path("book.two.pdf")), (std::vector<std::string>{"10|-", "4|5", "2|7"}));
    ASSERT_EQ(run({"-q", "-P", "pdf", "--signature=2", "--duplex", "-o", path("book"), doc}), 0)
        << err;
    EXPECT_EQ(all_pages(path("book.pdf")),
              (std::vector<std::string>{"8|1", "2|7", "6|3", "4|5", "-|9", "10|-"}));
    // A sheet range counts through all signatures: 2-3 takes the inner sheet of the first
    // signature and the only sheet of the second.
    ASSERT_EQ(run({"-q", "-P", "pdf", "--signature=2", "--sheets=2-3", "-o", path("part"), doc}), 0)
        << err;
    EXPECT_EQ(all_pages(path("part.one.pdf")), (std::vector<std::string>{"6|3", "-|9"}));
    EXPECT_EQ(all_pages(path("part.two.pdf")), (std::vector<std::string>{"10|-", "4|5"}));
    // The count tells the signatures too.
    ASSERT_EQ(run({"--count", "--signature=2", doc}), 0) << err;
    EXPECT_EQ(out, "pages=10 sheets=3 signatures=2\n");
    // Signature 0 means one booklet, and the count then leaves out the signatures field instead of
    // showing 1.
    ASSERT_EQ(run({"--count", "--signature=0", doc}), 0) << err;
    EXPECT_EQ(out, "pages=10 sheets=3\n");
}

// Makes three comparisons for each printer: --signature=0 must equal a run without the option,
// --signature=4 must equal the reference printed in signatures of 4, and those two results must
// differ from each other. Without the last one an option that had no effect could go unnoticed.
TEST_F(RunTest, SignatureZeroIsTodaysBookletAndASignatureIsFoldrexsOwn) {
    const std::string doc = path("doc.txt");
    write_file(doc, numbered_pages(23));  // 6 sheets
    struct Printer {
        const char* keyword;
        std::uint8_t printer_class, deskjet;
    };
    for (const Printer& p : {Printer{"laserjet", 0, 0}, Printer{"deskjet", 0, 1},
                             Printer{"epson9", 1, 0}, Printer{"epson24", 2, 0}}) {
        SCOPED_TRACE(p.keyword);
        // From the second printer on, the foldrex.cfg of the previous one is still in the folder.
        // It changes nothing but the printer, and -P overrides that.
        ASSERT_EQ(run({"-q", "-P", p.keyword, "-o", path("plain"), doc}), 0) << err;
        ASSERT_EQ(run({"-q", "-P", p.keyword, "--signature=0", "-o", path("zero"), doc}), 0) << err;
        const std::string config = settings_file(
            "foldrex.cfg",
            [&](engine::Job& j) { engine::set_printer(j, p.printer_class, p.deskjet); });
        // The last argument makes the reference print in signatures of 4 sheets, so the 6 sheets
        // become booklets of 4 and 2.
        foldrex_print(doc, path("foldrex"), config, 4);
        ASSERT_EQ(run({"-q", "--config=" + config, "--signature=4", "-o", path("four"), doc}), 0)
            << err;
        for (const char* type : {".one", ".two"}) {
            SCOPED_TRACE(type);
            EXPECT_TRUE(read_file(path("zero") + type) == read_file(path("plain") + type));
            EXPECT_TRUE(read_file(path("four") + type) == read_file(path("foldrex") + type));
            EXPECT_FALSE(read_file(path("four") + type) == read_file(path("plain") + type));
        }
    }
    ASSERT_EQ(run({"-q", "-P", "pdf", "--duplex", "-o", path("plain"), doc}), 0) << err;
    ASSERT_EQ(run({"-q", "-P", "pdf", "--duplex", "--signature=0", "-o", path("zero"), doc}), 0)
        << err;
    // The same bytes but for the time the files were made.
    auto undated = [](std::string pdf) {
        // Cuts from the key up to, but not including, the closing bracket. A PDF without the key
        // comes back unchanged.
        const auto at = pdf.find("/CreationDate (");
        if (at != std::string::npos) pdf.erase(at, pdf.find(')', at) - at);
        return pdf;
    };
    EXPECT_TRUE(undated(read_file(path("zero.pdf"))) == undated(read_file(path("plain.pdf"))));
}

// Prints the same pages without and with creep and compares them word by word. The words must be
// the same and in the same order; only their distance from the fold may change.
TEST_F(PdfRunTest, CreepMovesTheGlyphsOfTheKthSheetKTimesTowardsTheFold) {
    const std::string doc = path("doc.txt");
    write_file(doc, numbered_pages(16));  // 4 sheets: signatures of 3 and 1
    ASSERT_EQ(run({"-q", "-P", "pdf", "--duplex", "--signature=3", "-o", path("flat"), doc}), 0)
        << err;
    ASSERT_EQ(run({"-q", "-P", "pdf", "--duplex", "--signature=3", "--creep=0.25", "-o",
                   path("creep"), doc}),
              0)
        << err;
    const double fold = pdf::laser_grid(pdf::Paper::a4, true, 92).sheet_width / 2;
    // The fourth sheet starts a new signature, so its depth is 0 again.
    const int depth[] = {0, 1, 2, 0};  // of each sheet in its signature
    for (int page = 1; page <= 8; ++page) {
        SCOPED_TRACE(page);
        const auto flat = pdf_test::words(path("flat.pdf"), page);
        const auto moved = pdf_test::words(path("creep.pdf"), page);
        ASSERT_EQ(moved.size(), flat.size());
        ASSERT_GE(flat.size(), 4u);
        // In the duplex file PDF pages 1 and 2 are sheet 1, so (page - 1) / 2 is the index of the
        // sheet. Page 5 gives index 2 and depth 2, that is 2 x 0.25 = 0.5 mm, and 0.5 x 72 / 25.4
        // is about 1.42 points.
        const double shift = depth[(page - 1) / 2] * 0.25 * 72 / 25.4;
        for (std::size_t w = 0; w < flat.size(); ++w) {
            // Words left of the fold move right and words right of it move left, hence the two
            // signs. The tolerance below is far smaller than the least shift other than zero,
            // about 0.71 points.
            const double towards_fold = flat[w].box.x_min < fold ? shift : -shift;
            EXPECT_EQ(moved[w].text, flat[w].text);
            EXPECT_NEAR(moved[w].box.x_min - flat[w].box.x_min, towards_fold, 0.02) << flat[w].text;
            EXPECT_NEAR(moved[w].box.y_min, flat[w].box.y_min, 0.01);
        }
    }
}

// Derives the expected bytes by putting cursor moves into the lines of a run without creep. A
// decipoint is 1/720 inch, so 0.5 mm is 0.5 / 25.4 x 720 = 14.17, or 14 in whole units for each
// step of depth.
TEST_F(RunTest, CreepOnALaserPrinterMovesEachLineInDecipoints) {
    const std::string doc = path("doc.txt");
    write_file(doc, numbered_pages(12));  // one signature of 3 sheets
    ASSERT_EQ(run({"-q", "--signature=3", "-o", path("flat"), doc}), 0) << err;
    ASSERT_EQ(run({"-q", "--signature=3", "--creep=0.5", "-o", path("creep"), doc}), 0) << err;
    for (const char* type : {".one", ".two"}) {
        SCOPED_TRACE(type);
        const LaserSides flat = cut(read_file(path("flat") + type), 3);
        std::string expected = flat.setup;
        for (int k = 0; k < 3; ++k) {
            // The second sides come from the innermost sheet out.
            const int depth = type == std::string(".one") ? k : 2 - k;
            const std::string& side = flat.sheets[static_cast<std::size_t>(k)];
            // A line is 2 x width + 4 characters and the line end. With a width of 80 the first
            // "\r\n" is at 164, and 164 / 2 - 2 gives 80 again; the whole line is then 2 x 80 + 6
            // = 166 bytes.
            const std::size_t width = side.find("\r\n") / 2 - 2;
            const std::string inward = "\x1b&a+" + std::to_string(14 * depth) + "H";
            // The moves are relative, and the right half starts from a position already shifted by
            // 14. Going back 28 leaves it 14 to the left of where it would be without creep.
            const std::string back = "\x1b&a-" + std::to_string(28 * depth) + "H";
            // Steps one whole line at a time. The condition stops before the last byte, which is
            // the sheet's form feed and is added after the loop.
            for (std::size_t at = 0; at + 1 < side.size(); at += 2 * width + 6) {
                // The outermost sheet gets no cursor commands at all, not even moves by 0, so its
                // bytes equal those without creep.
                if (depth == 0) {
                    expected += side.substr(at, 2 * width + 6);
                    continue;
                }
                // The left half is the first width + 4 bytes, including the four characters beyond
                // its width, and the right half is the remaining width + 2 with the line end: 84
                // and 82 bytes for a width of 80.
                expected += inward + side.substr(at, width + 4) + back +
                            side.substr(at + width + 4, width + 2);
            }
            expected += "\f";
        }
        expected += "\x1b" "E";
        EXPECT_TRUE(read_file(path("creep") + type) == expected);
    }
    // The most that the refusal names is taken.
    write_file(doc, numbered_pages(40));
    // The counterpart of the refused --creep=0.42 in the table of failures: the same 40 pages and
    // signatures of 8 sheets, at the limit that its message names.
    EXPECT_EQ(run({"-q", "--signature=8", "--creep=0.41", "-o", path("most"), doc}), 0) << err;
}

// Makes the same proofs with and without --fold-marks in two folders and compares them picture by
// picture. The folder without marks is also used to switch between the two ways of naming.
TEST_F(RunTest, ProofsNameTheirSignatureAndFirstSidesCarryTheFoldMarks) {
    const std::string doc = path("doc.txt");
    write_file(doc, numbered_pages(10));  // 3 sheets
    ASSERT_EQ(run({"-q", "--signature=2", "-o", path("book"), "--proof=" + path("marked"),
                   "--fold-marks", doc}),
              0)
        << err;
    // A set of one booklet and a set in signatures replace each other.
    ASSERT_EQ(run({"-q", "--signature=2", "-o", path("book"), "--proof=" + path("plain"), doc}), 0)
        << err;
    ASSERT_EQ(run({"-q", "-o", path("book"), "--proof=" + path("plain"), doc}), 0) << err;
    // The run without signatures has to recognise and clear the names with a "sig" part, and the
    // run after it the names without one; the full listing below shows that nothing of either
    // older set remains.
    EXPECT_FALSE(std::filesystem::exists(path("plain/001-sig01-sheet001-first.png")));
    ASSERT_EQ(run({"-q", "--signature=2", "-o", path("book"), "--proof=" + path("plain"), doc}), 0)
        << err;
    // The sheet number goes on through the signatures, so the only sheet of sig02 is sheet003. The
    // second sides come back from the last sheet, and with them the signature number falls from 02
    // to 01.
    const std::vector<std::string> names = {
        "001-sig01-sheet001-first.png", "002-sig01-sheet002-first.png",
        "003-sig02-sheet003-first.png", "004-sig02-sheet003-second.png",
        "005-sig01-sheet002-second.png", "006-sig01-sheet001-second.png"};
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(path("plain")))
        found.push_back(e.path().filename().string());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, names);
    // The marks add to the first sides' pictures only.
    for (const std::string& name : names) {
        const bool first = name.find("first") != std::string::npos;
        // One comparison covers both claims: the pictures must differ when the name says "first"
        // and must be identical when it does not.
        EXPECT_EQ(read_file(path("marked/" + name)) != read_file(path("plain/" + name)), first)
            << name;
    }
}

}  // namespace
