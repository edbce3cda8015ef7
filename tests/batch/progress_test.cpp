/*
 * Checks the progress line as pure text for a given width, then its drawing through a captured
 * output and a hand-moved clock, so no terminal or waiting is needed.
 */
#include "batch/progress.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TEST(Progress, TheLineFitsTheTerminalAndFillsItsBar) {
    // 3 of 12 done fills 7 of the 30 bar cells, rounded down from 7.5. At width 60 the words leave
    // 14 cells, making 59 columns in all.
    batch::Progress p{3, 12, 4, 6, false, 1234567};
    EXPECT_EQ(batch::progress_text(p, 80),
              "[#######.......................] sheet 4 of 6, first side, 1,234,567 bytes");
    p.second_side = true;
    p.done = 12;
    EXPECT_EQ(batch::progress_text(p, 60),
              "[##############] sheet 4 of 6, second side, 1,234,567 bytes");
    // Too narrow for a bar: the words alone, cut short of the last column.
    EXPECT_EQ(batch::progress_text(p, 30), " sheet 4 of 6, second side, 1");
}

TEST(Progress, RedrawnAtMostTenTimesASecondAndClearedAtTheEnd) {
    std::string out;
    auto t = std::chrono::steady_clock::time_point{};
    batch::ProgressLine line(true, 80, [&](std::string_view s) { out += s; }, [&] { return t; });
    batch::Progress p{0, 4, 1, 2, false, 10};
    line.update(p);
    const std::string first = out;
    EXPECT_EQ(first, "\r" + batch::progress_text(p, 80));
    t += 50ms;
    p.bytes = 999999;
    line.update(p);
    EXPECT_EQ(out, first) << "redrawn within a tenth of a second";
    // Now 110 ms after the first drawing but only 60 ms after the skipped one: the interval runs
    // from the last line drawn.
    t += 60ms;
    line.update(p);
    EXPECT_EQ(out, first + "\r" + batch::progress_text(p, 80));
    out.clear();
    line.clear();
    EXPECT_EQ(out, "\r" + std::string(batch::progress_text(p, 80).size(), ' ') + "\r");

    out.clear();
    batch::ProgressLine quiet(false, 80, [&](std::string_view s) { out += s; }, [&] { return t; });
    quiet.update(p);
    quiet.clear();
    EXPECT_EQ(out, "");
}

}  // namespace
