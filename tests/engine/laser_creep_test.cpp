// Creep on a laser printer: each line's pages are moved towards the fold by
// cursor moves in decipoints, and nothing changes without it.
#include <string>

#include "engine/compose.h"
#include "engine/job.h"
#include "engine/laser.h"
#include "engine_fixture.h"

using namespace engine;
using engine_test::EngineTest;

namespace {

class LaserCreepTest : public EngineTest {
protected:
    // The bytes of one side from the page buffers: "L" at the start of every
    // left row, "R" at the start of every right row.
    std::string side_bytes(double creep_mm) {
        for (auto& row : job.composed.left) row.fill(' ');
        for (auto& row : job.composed.right) row.fill(' ');
        for (int r = 0; r < page_buffer_rows; ++r) {
            job.composed.left[r][0] = 'L';
            job.composed.right[r][0] = 'R';
        }
        job.composed.creep_mm = creep_mm;
        const std::string base = dir + "/side";
        EXPECT_TRUE(set_output_file_name(job, base));
        EXPECT_TRUE(set_output_port(job, 2));
        EXPECT_EQ(open_output_file(job, ".one"), 1);
        EXPECT_EQ(laser_print_side(job), 1);
        EXPECT_EQ(end_output(job, true), 1);
        EXPECT_EQ(commit_output_files(job), 1);
        return engine_test::read_file(base + ".one");
    }
};

TEST_F(LaserCreepTest, EachLineMovesItsPagesTowardsTheFold) {
    const PageGeometry& g = job.settings.geometry;
    const int rows = g.top_margin + g.block_lines;
    const std::string left = "L" + std::string(91, ' ');
    const std::string right = "R" + std::string(91, ' ');
    struct Case {
        double creep_mm;
        std::string line;
    };
    const Case cases[] = {
        {0, left + "    " + right + "\r\n"},
        {0.5, "\x1b&a+14H" + left + "    \x1b&a-28H" + right + "\r\n"},
        {3.0, "\x1b&a+85H" + left + "    \x1b&a-170H" + right + "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.creep_mm);
        std::string expected;
        for (int r = 0; r < rows; ++r) expected += c.line;
        EXPECT_EQ(side_bytes(c.creep_mm), expected + "\f");
    }
}

TEST_F(LaserCreepTest, MillimetresToDecipoints) {
    struct Case {
        double mm;
        int decipoints;
    };
    const Case cases[] = {{0, 0}, {0.1, 3}, {0.5, 14}, {1.0, 28}, {25.4, 720}, {3.0, 85}};
    for (const Case& c : cases) EXPECT_EQ(decipoints_of_mm(c.mm), c.decipoints) << c.mm;
}

}  // namespace
