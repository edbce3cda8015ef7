// The engine's print loop drawing PDF files: one whole file a job, and
// nothing more of a job the loop stopped inside.
#include "pdf/job_sides.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/job.h"
#include "engine/printers.h"
#include "engine/settings.h"
#include "pdf/tools.h"
#include "support/files.h"

namespace {

TEST(PdfSides, EachJobIsAWholeFileAndAStoppedOneSendsNoMore) {
    support::TempDir dir{"pdf_sides"};
    engine::Job job;
    engine::apply_default_settings(job);
    std::string bytes;
    auto pages_in = [&](std::size_t from, std::size_t to) {
        const std::string path = dir / "part.pdf";
        support::write_file(path, bytes.substr(from, to - from));
        return pdf_test::info(path, "Pages");
    };
    std::size_t second_file = 0, after_second = 0, before_end = 0;
    {
        const pdf::PdfSides sides(engine::printer_row(engine::Printer::laserjet), "doc.txt",
                                  [&](const std::uint8_t* data, std::size_t size) {
                                      bytes.append(reinterpret_cast<const char*>(data), size);
                                      return true;
                                  });
        const engine::SideDriver& driver = sides.driver();
        // A job stopped after its first side: the next job's file follows
        // with none of the first one's end in between.
        ASSERT_EQ(driver.begin(job), 1);
        ASSERT_EQ(driver.side(job), 1);
        second_file = bytes.size();
        ASSERT_EQ(driver.begin_duplex(job), 1);
        ASSERT_EQ(driver.side(job), 1);
        ASSERT_EQ(driver.side(job), 1);
        ASSERT_EQ(driver.end(job), 1);
        after_second = bytes.size();
        // Stopped again, and the sides go.
        ASSERT_EQ(driver.begin(job), 1);
        ASSERT_EQ(driver.side(job), 1);
        before_end = bytes.size();
    }
    EXPECT_EQ(bytes.size(), before_end);
    EXPECT_EQ(bytes.compare(second_file, 5, "%PDF-"), 0);
    EXPECT_EQ(pages_in(second_file, after_second), "2");
}

}  // namespace
