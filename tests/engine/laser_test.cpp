// The laser printers' set-up bytes for each paper, spacing and model.
#include <string>

#include "engine/channel.h"
#include "engine/geometry.h"
#include "engine/laser.h"
#include "engine_fixture.h"

using namespace engine;

namespace {

// The literal is split because E is a hex digit: written as one, the escape would swallow it
// instead of ending at 1b.
const std::string reset = "\x1b" "E";
const std::string text_setup = "\x1b&l1O\x1b(s0P\x1b(s16.66H\x1b(10U";

class LaserTest : public engine_test::EngineTest {
protected:
    std::string base;
    void SetUp() override {
        EngineTest::SetUp();
        base = dir + "/book";
        job.settings.output_file_name = base;
        job.settings.output_port = OutputPort::files;
    }
};

TEST_F(LaserTest, SetUpStrings) {
    struct Case {
        std::uint8_t deskjet, paper, spacing;
        std::string expected;
    };
    // Paper picks 26A or 2A and spacing picks 6C or 5C. The closing 6V needs both the deskjet flag
    // and spacing 0: the second case has it, the last two have only one of these each.
    const Case cases[] = {
        {0, 0, 1, reset + "\x1b&l26A" + text_setup + "\x1b&l6C"},
        {1, 1, 0, reset + "\x1b&l2A" + text_setup + "\x1b&l5C" + "\x1b(s6V"},
        {0, 0, 0, reset + "\x1b&l26A" + text_setup + "\x1b&l5C"},
        {1, 0, 1, reset + "\x1b&l26A" + text_setup + "\x1b&l6C"},
    };
    for (const Case& c : cases) {
        set_printer(job, 0, c.deskjet);
        set_paper(job, c.paper);
        set_spacing(job, c.spacing);
        // No page is sent between begin and end, so the file holds the set-up alone. The commit
        // must come before the read, as it puts the finished output under its final name.
        ASSERT_EQ(open_output_file(job, ".one"), 1);
        ASSERT_EQ(laser_begin_side(job), 1);
        ASSERT_EQ(end_output(job, true), 1);
        ASSERT_EQ(commit_output_files(job), 1);
        EXPECT_EQ(engine_test::read_file(base + ".one"), c.expected);
    }
}

}  // namespace
