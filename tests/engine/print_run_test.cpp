// The print run without a terminal: what it asks the operator, in which
// order, and what the operator's answers do to the run and its bytes.
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/print_run.h"
#include "engine_fixture.h"
#include "platform/printer.h"
#include "support/environment.h"

using namespace engine;
using engine_test::EngineTest;
using engine_test::read_file;
using Calls = std::vector<std::string>;

namespace {

class EnginePrintTest : public EngineTest {
protected:
    std::string base;
    void SetUp() override {
        EngineTest::SetUp();
        base = dir + "/book";
        set_output_file_name(job, base);
        platform::set_printer_timeout(std::chrono::milliseconds(100));
        std::string text;
        for (int p = 1; p <= 8; ++p) text += "page " + std::to_string(p) + "\f";
        use_document(text);  // two sheets
    }
    void TearDown() override {
        platform::printer_close(0);
        unsetenv("LPT1");
        EngineTest::TearDown();
    }
    // A file standing in for LPT1, which collects every side.
    std::string use_port(const std::string& path) {
        setenv("LPT1", path.c_str(), 1);
        job.settings.output_port = engine::OutputPort::lpt1;
        return path;
    }
    int print(const SideDriver& pdf = {}) {
        if (analyse() < 0) return -1;
        op.calls.clear();
        const int result = print_booklet(job, pdf);
        close_document(job.document);
        return result;
    }
};

TEST_F(EnginePrintTest, FilesNeedNoPrompts) {
    set_output_port(job, 2);
    EXPECT_EQ(print(), 1);
    EXPECT_EQ(op.calls, (Calls{"side 1", "sheet 1", "sheet 2", "side 2", "sheet 2", "sheet 1"}));
    EXPECT_EQ(read_file(base + ".one").substr(0, 2), "\x1b" "E");
    EXPECT_EQ(read_file(base + ".one").size(), read_file(base + ".two").size());
    EXPECT_TRUE(op.errors.empty());
    EXPECT_FALSE(output_file_open(job));
}

// The two side files are one set: a run that stops in the second side
// leaves both old files as they were, a whole run replaces both.
TEST_F(EnginePrintTest, SideFilesAreReplacedTogetherOrNotAtAll) {
    set_output_port(job, 2);
    ASSERT_EQ(print(), 1);
    const std::string one = read_file(base + ".one"), two = read_file(base + ".two");
    const int checks = op.checks;
    for (const char* type : {".one", ".two"}) engine_test::write_file(base + type, "old");
    op.checks = 0;
    op.stop_at_check = checks - 1;  // the last look, inside the second side
    EXPECT_EQ(print(), -1);
    EXPECT_EQ(op.calls.back(), "sheet 1");
    EXPECT_EQ(read_file(base + ".one"), "old");
    EXPECT_EQ(read_file(base + ".two"), "old");
    op.stop_at_check = -1;
    EXPECT_EQ(print(), 1);
    EXPECT_EQ(read_file(base + ".one"), one);
    EXPECT_EQ(read_file(base + ".two"), two);
}

TEST_F(EnginePrintTest, PortAsksBeforeEachSideAndPausesBetweenSheets) {
    engine_test::write_file(dir + "/lpt1", "");
    use_port(dir + "/lpt1");
    set_pause_between_sheets(job, 1);
    EXPECT_EQ(print(), 1);
    EXPECT_EQ(op.calls, (Calls{"ready 1", "side 1", "sheet 1", "sheet 2", "pause", "turn",
                               "side 2", "sheet 2", "sheet 1", "pause"}));
    // The second side alone asks for the printer, not for the stack.
    select_second_side(job);
    op.go_on_after_pause = false;
    EXPECT_EQ(print(), -1);
    EXPECT_EQ(op.calls, (Calls{"ready 2", "side 2", "sheet 2", "sheet 1", "pause"}));
}

TEST_F(EnginePrintTest, OperatorAnswersEndTheRun) {
    struct Case {
        const char* what;
        bool ready;
        int stop_at_check;
        Calls calls;
        std::string end;  // what follows the bytes before the stop
    };
    // A side stopped once it has begun still ends with the printer's reset,
    // so that the printer's next job starts clean.
    const Case cases[] = {
        {"not ready for the first side", false, -1, {"ready 1"}, ""},
        {"stopped at the first byte", true, 0, {"ready 1", "side 1"}, ""},
        {"stopped inside the first sheet", true, 100, {"ready 1", "side 1", "sheet 1"}, "\x1b" "E"},
    };
    for (const Case& c : cases) {
        const std::string port = dir + "/lpt1." + std::to_string(&c - cases);
        engine_test::write_file(port, "");
        use_port(port);
        op.ready = c.ready;
        op.stop_at_check = c.stop_at_check;
        op.checks = 0;
        EXPECT_EQ(print(), -1) << c.what;
        EXPECT_EQ(op.calls, c.calls) << c.what;
        // The keyboard is looked at before the first byte and then every so
        // many bytes; those the port took before the stop still reach the
        // printer.
        const std::string printed = read_file(port);
        const auto before_stop =
            static_cast<std::size_t>(std::max(c.stop_at_check, 0) * port_bytes_per_key_check);
        ASSERT_EQ(printed.size(), before_stop + c.end.size()) << c.what;
        EXPECT_EQ(printed.substr(before_stop), c.end) << c.what;
        platform::printer_close(0);
    }
}

// The program ending in the middle of a side (a signal's exit handler, run
// from inside a look at the keyboard) still sends the side's end, asking
// nobody, and closes the port's job.
TEST_F(EnginePrintTest, ASideCutShortByTheProgramsEndStillEnds) {
    const std::string port = use_port(dir + "/lpt1");
    engine_test::write_file(port, "");
    ASSERT_EQ(analyse(), 1);
    int checks = 0;
    job.op.keep_printing = [&] {
        if (++checks < 50) return true;
        end_interrupted_output(job);
        return false;
    };
    EXPECT_EQ(print_booklet(job), -1);
    EXPECT_EQ(checks, 50) << "the end went out unasked";
    const std::string printed = read_file(port);
    ASSERT_EQ(printed.size(), 49u * port_bytes_per_key_check + 2);
    EXPECT_EQ(printed.substr(printed.size() - 2), "\x1b" "E");
    EXPECT_TRUE(op.errors.empty());
}

TEST_F(EnginePrintTest, TimeoutAsksAfterTheRetriesAndGivesUp) {
    const std::string fifo = dir + "/lpt.fifo";
    mkfifo(fifo.c_str(), 0600);  // nobody reads: every attempt times out
    use_port(fifo);
    set_printer_retries(job, 3);
    op.retries_granted = 1;
    const std::uint64_t before = platform::printer_offers(0);
    EXPECT_EQ(send_byte(job, 'A'), -1);
    EXPECT_EQ(op.calls, (Calls{"timeout", "timeout"}));
    EXPECT_EQ(platform::printer_offers(0) - before, 6u);
    EXPECT_EQ(end_output(job, false), -1);
}

TEST_F(EnginePrintTest, RefusedOutputFileIsReported) {
    set_output_file_name(job, (dir + "/no/such/folder/book"));
    set_output_port(job, 2);
    EXPECT_EQ(print(), -1);
    EXPECT_EQ(op.errors, Calls{"Can't open output file"});
    EXPECT_TRUE(op.calls.empty());
}

// What stands behind the port: a printer that turns the sheets itself gets
// the selection as one job, sheet by sheet, with no stack to turn; a port
// that takes PDF gets the caller's drawing of the sides.
class PortSetupTest : public EnginePrintTest {
protected:
    support::ScopedEnv format{"LPT1_FORMAT", std::nullopt};
    support::ScopedEnv duplex{"LPT1_DUPLEX", std::nullopt};
    support::ScopedEnv format2{"LPT2_FORMAT", std::nullopt};
    support::ScopedEnv duplex2{"LPT2_DUPLEX", std::nullopt};
    std::string port;
    void SetUp() override {
        EnginePrintTest::SetUp();
        port = use_port(dir + "/lpt1");
        engine_test::write_file(port, "");
    }
    // The page numbers in the order the port got them.
    std::string pages_sent() {
        const std::string bytes = read_file(port);
        std::string order;
        for (std::size_t at = bytes.find("page "); at != std::string::npos;
             at = bytes.find("page ", at + 1))
            order += bytes[at + 5];
        return order;
    }
    static std::size_t count(const std::string& bytes, const std::string& what) {
        std::size_t n = 0;
        for (std::size_t at = bytes.find(what); at != std::string::npos;
             at = bytes.find(what, at + 1))
            ++n;
        return n;
    }
};

TEST_F(PortSetupTest, DuplexPortGetsOneJobSheetBySheet) {
    duplex.set("short-edge");
    set_pause_between_sheets(job, 1);
    EXPECT_EQ(print(), 1);
    // One ready prompt and no turn; a pause only where a new sheet is fed.
    EXPECT_EQ(op.calls, (Calls{"ready 1", "side 1", "sheet 1", "sheet 1", "sheet 2", "pause",
                               "sheet 2"}));
    EXPECT_EQ(pages_sent(), "81276345");
    const std::string bytes = read_file(port);
    EXPECT_EQ(count(bytes, "\x1b&l2S"), 1u);
    EXPECT_EQ(bytes.find("\x1b&l2S"), bytes.find("\x1b&l6C") + 5);  // after the set-up
    EXPECT_EQ(count(bytes, "\f"), 4u);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\x1b" "E");
    EXPECT_TRUE(op.errors.empty());

    // One side alone is one job as ever, without the duplex command.
    engine_test::write_file(port, "");
    select_first_side(job);
    EXPECT_EQ(print(), 1);
    EXPECT_EQ(pages_sent(), "8163");
    EXPECT_EQ(read_file(port).find("\x1b&l2S"), std::string::npos);
}

TEST_F(PortSetupTest, DotMatrixDuplexHasNoCommandButTheSameOrder) {
    set_printer(job, PrinterClass::epson_9_pin, false);
    duplex.set("SHORT-EDGE");
    EXPECT_EQ(print(), 1);
    EXPECT_EQ(op.calls, (Calls{"ready 1", "side 1", "sheet 1", "sheet 1", "sheet 2", "sheet 2"}));
}

TEST_F(PortSetupTest, PdfPortGetsTheCallersDrawingOfEachJob) {
    Calls drawn;
    SideDriver pdf;
    pdf.begin = [&](Job&) {
        drawn.push_back("begin");
        return 1;
    };
    pdf.begin_duplex = [&](Job&) {
        drawn.push_back("begin duplex");
        return 1;
    };
    // Each side by the page on its right.
    pdf.side = [&](Job& j) {
        for (const auto& row : j.composed.right) {
            const std::string text(row.begin(), row.end());
            if (const auto at = text.find("page "); at != std::string::npos)
                drawn.push_back(text.substr(at, 6));
        }
        return 1;
    };
    pdf.end = [&](Job&) {
        drawn.push_back("end");
        return 1;
    };
    struct Case {
        const char* what;
        const char* format;
        const char* duplex;
        Calls drawn;
        Calls calls;
    };
    const Case cases[] = {
        {"by hand", "pdf", "no",
         {"begin", "page 1", "page 3", "end", "begin", "page 5", "page 7", "end"},
         {"ready 1", "side 1", "sheet 1", "sheet 2", "turn", "side 2", "sheet 2", "sheet 1"}},
        {"duplex", "PDF", "short-edge",
         {"begin duplex", "page 1", "page 7", "page 3", "page 5", "end"},
         {"ready 1", "side 1", "sheet 1", "sheet 1", "sheet 2", "sheet 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        format.set(c.format);
        duplex.set(c.duplex);
        drawn.clear();
        EXPECT_EQ(print(pdf), 1);
        EXPECT_EQ(drawn, c.drawn);
        EXPECT_EQ(op.calls, c.calls);
    }
    // Without a drawing of the caller's nothing goes.
    engine_test::write_file(port, "");
    EXPECT_EQ(print(), -1);
    EXPECT_EQ(op.errors, Calls{"PDF output is not available"});
    EXPECT_EQ(read_file(port), "");
}

TEST_F(PortSetupTest, UnknownValueIsReportedAndNothingSent) {
    struct Case {
        const char* variable;
        const char* value;
        OutputPort port;
        const char* message;
    };
    const Case cases[] = {
        {"LPT1_FORMAT", "ps", OutputPort::lpt1, "LPT1_FORMAT=ps: printer or pdf"},
        {"LPT1_DUPLEX", "long-edge", OutputPort::lpt1, "LPT1_DUPLEX=long-edge: no or short-edge"},
        {"LPT2_FORMAT", "pdf\x1b[2J\xc3\xa9", OutputPort::lpt2,
         "LPT2_FORMAT=pdf?[2J??: printer or pdf"},
        {"LPT2_DUPLEX", "yes-on-the-short-edge-please", OutputPort::lpt2,
         "LPT2_DUPLEX=yes-on-the-short-edge-pl...: no or short-edge"},
    };
    const std::string port2 = dir + "/lpt2";
    engine_test::write_file(port2, "");
    support::ScopedEnv lpt2("LPT2", port2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable);
        const support::ScopedEnv bad(c.variable, c.value);
        job.settings.output_port = c.port;
        op.errors.clear();
        EXPECT_EQ(print(), -1);
        EXPECT_EQ(op.errors, Calls{c.message});
        EXPECT_TRUE(op.calls.empty());
        EXPECT_EQ(read_file(port), "");
        EXPECT_EQ(read_file(port2), "");
    }
    // Files are no port: the variables say nothing about them.
    format.set("ps");
    set_output_port(job, 2);
    op.errors.clear();
    EXPECT_EQ(print(), 1);
    EXPECT_TRUE(op.errors.empty());
}

}  // namespace

namespace {

// The plan of a run as values: each job's sides as "1:3" (first side of
// sheet 3, 1-based), its prompt and its file type.
struct PlanCase {
    const char* what;
    SheetSelection selection;
    bool duplex;
    std::vector<std::string> jobs;
};

std::string describe(const PlannedJob& planned) {
    static const char* const prompts[] = {"ready 1", "ready 2", "turn"};
    std::string text = std::string(prompts[static_cast<int>(planned.prompt)]) + " [" +
                       std::string(planned.file_type) + "]";
    for (const PlannedSide& side : planned.sides)
        text += " " + std::to_string(side.side == Side::first ? 1 : 2) + ":" +
                std::to_string(side.sheet + 1);
    return text;
}

TEST(PrintPlan, SidesInPrintingOrderForEachWayThrough) {
    const PlanCase cases[] = {
        {"the stack turned by hand", {1, 1, 0, 2}, false,
         {"ready 1 [.one] 1:1 1:2 1:3", "turn [.two] 2:3 2:2 2:1"}},
        {"first side only", {1, 0, 0, 2}, false, {"ready 1 [.one] 1:1 1:2 1:3"}},
        {"second side alone", {0, 1, 0, 2}, false, {"ready 2 [.two] 2:3 2:2 2:1"}},
        {"a range of sheets", {1, 1, 1, 1}, false, {"ready 1 [.one] 1:2", "turn [.two] 2:2"}},
        {"a range past the booklet is cut to it", {1, 1, 1, 7}, false,
         {"ready 1 [.one] 1:2 1:3", "turn [.two] 2:3 2:2"}},
        {"duplex, sheet by sheet", {1, 1, 0, 2}, true, {"ready 1 [] 1:1 2:1 1:2 2:2 1:3 2:3"}},
        {"duplex, a range", {1, 1, 1, 2}, true, {"ready 1 [] 1:2 2:2 1:3 2:3"}},
    };
    engine::Job job;
    job.document.analysis.sheet_count = 3;
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(c.what);
        job.selection = c.selection;
        std::vector<std::string> jobs;
        for (const PlannedJob& planned : plan_print(job, c.duplex)) jobs.push_back(describe(planned));
        EXPECT_EQ(jobs, c.jobs);
    }
}

TEST(PrintPlan, EachSideCarriesItsImposedPages) {
    engine::Job job;
    job.document.analysis.sheet_count = 2;
    job.selection = {1, 1, 0, 1};
    for (const PlannedJob& planned : plan_print(job, true))
        for (const PlannedSide& side : planned.sides) {
            const PagePair expected = side.side == Side::first ? first_side_pages(side.sheet, 2)
                                                               : second_side_pages(side.sheet, 2);
            EXPECT_EQ(side.pages.left, expected.left);
            EXPECT_EQ(side.pages.right, expected.right);
        }
}

// Every row of the printer table is whole, and the settings' bytes find
// their row again.
TEST(PrinterTable, RowsAreWholeAndFoundBySettingsAndKeyword) {
    for (const PrinterRow& row : printer_table()) {
        SCOPED_TRACE(std::string(row.name));
        EXPECT_EQ(&printer_row(row.printer), &row);
        EXPECT_EQ(printer_by_keyword(row.keyword), &row);
        EXPECT_FALSE(turn_stack_text(row).empty());
        EXPECT_EQ(row.graphics, row.pins != 0);
        // A row without a driver is drawn by its caller, and offered by no menu.
        const bool drawn_here = static_cast<bool>(row.driver.side);
        EXPECT_EQ(drawn_here, !row.menu_item.empty());
        EXPECT_EQ(static_cast<bool>(row.driver.begin_duplex), drawn_here && row.duplex);
        EXPECT_EQ(static_cast<bool>(row.driver.stopped_end), drawn_here);
        if (!drawn_here) continue;
        PageGeometry g;
        g.printer_class = row.printer_class;
        g.deskjet_flag = row.deskjet_flag;
        EXPECT_EQ(&settings_printer(g), &row);
    }
    EXPECT_EQ(printer_by_keyword("EPSON24"), &printer_row(Printer::epson_24_pin));
    EXPECT_EQ(printer_by_keyword("epson"), nullptr);
    EXPECT_EQ(printer_keywords(), "laserjet, deskjet, epson9, epson24 or pdf");
}

}  // namespace
