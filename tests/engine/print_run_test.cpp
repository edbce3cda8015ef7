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
        set_output_file_name(base.c_str());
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
        settings.output_port = engine::OutputPort::lpt1;
        return path;
    }
    int print() {
        if (analyse() < 0) return -1;
        op.calls.clear();
        const int result = print_booklet();
        close_document();
        return result;
    }
};

TEST_F(EnginePrintTest, FilesNeedNoPrompts) {
    set_output_port(2);
    EXPECT_EQ(print(), 1);
    EXPECT_EQ(op.calls, (Calls{"side 1", "sheet 1", "sheet 2", "side 2", "sheet 2", "sheet 1"}));
    EXPECT_EQ(read_file(base + ".one").substr(0, 2), "\x1b" "E");
    EXPECT_EQ(read_file(base + ".one").size(), read_file(base + ".two").size());
    EXPECT_TRUE(op.errors.empty());
    EXPECT_FALSE(output_file_open());
}

TEST_F(EnginePrintTest, PortAsksBeforeEachSideAndPausesBetweenSheets) {
    engine_test::write_file(dir + "/lpt1", "");
    use_port(dir + "/lpt1");
    set_pause_between_sheets(1);
    EXPECT_EQ(print(), 1);
    EXPECT_EQ(op.calls, (Calls{"ready 1", "side 1", "sheet 1", "sheet 2", "pause", "turn",
                               "side 2", "sheet 2", "sheet 1", "pause"}));
    // The second side alone asks for the printer, not for the stack.
    select_second_side();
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
    };
    const Case cases[] = {
        {"not ready for the first side", false, -1, {"ready 1"}},
        {"stopped at the first byte", true, 0, {"ready 1", "side 1"}},
        {"stopped inside the first sheet", true, 100, {"ready 1", "side 1", "sheet 1"}},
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
        EXPECT_EQ(read_file(port).size(),
                  static_cast<std::size_t>(std::max(c.stop_at_check, 0) * port_bytes_per_key_check))
            << c.what;
        platform::printer_close(0);
    }
}

TEST_F(EnginePrintTest, TimeoutAsksAfterTheRetriesAndGivesUp) {
    const std::string fifo = dir + "/lpt.fifo";
    mkfifo(fifo.c_str(), 0600);  // nobody reads: every attempt times out
    use_port(fifo);
    set_printer_retries(3);
    op.retries_granted = 1;
    const std::uint64_t before = platform::printer_offers(0);
    EXPECT_EQ(send_byte('A'), -1);
    EXPECT_EQ(op.calls, (Calls{"timeout", "timeout"}));
    EXPECT_EQ(platform::printer_offers(0) - before, 6u);
    EXPECT_EQ(end_output(false), -1);
}

TEST_F(EnginePrintTest, RefusedOutputFileIsReported) {
    set_output_file_name((dir + "/no/such/folder/book").c_str());
    set_output_port(2);
    EXPECT_EQ(print(), -1);
    EXPECT_EQ(op.errors, Calls{"Can't open output file"});
    EXPECT_TRUE(op.calls.empty());
}

}  // namespace
