#include "platform/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/files.h"

namespace {

class OutputFileTest : public ::testing::Test {
protected:
    support::TempDir scratch{"output_file_test"};
    const std::string dir = scratch.path();

    static std::string read(const std::string& path) { return support::read_file(path); }
    int entries() {
        return static_cast<int>(std::distance(std::filesystem::directory_iterator(dir),
                                              std::filesystem::directory_iterator()));
    }
    static bool put(platform::OutputFile& f, const std::string& s) {
        return f.write(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
    }
};

TEST_F(OutputFileTest, TheNameShowsTheFileOnlyWhenItIsWhole) {
    const std::string path = dir + "/book.one";
    support::write_file(path, "old");
    const std::string big(200000, 'x');  // more than the buffer holds
    {
        platform::OutputFile f;
        ASSERT_TRUE(f.open(path)) << f.error();
        ASSERT_TRUE(put(f, "new ") && put(f, big));
        EXPECT_EQ(read(path), "old");
        EXPECT_EQ(entries(), 2);
        ASSERT_TRUE(f.commit()) << f.error();
        EXPECT_EQ(f.size(), 4 + big.size());
    }
    EXPECT_EQ(read(path), "new " + big);
    EXPECT_EQ(entries(), 1);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST_F(OutputFileTest, AnAbandonedFileLeavesTheOldOneAndNoTrace) {
    const std::string path = dir + "/book.two";
    support::write_file(path, "old");
    {
        platform::OutputFile f;
        ASSERT_TRUE(f.open(path));
        ASSERT_TRUE(put(f, "half"));
        // Going out of scope without commit abandons it.
    }
    EXPECT_EQ(read(path), "old");
    EXPECT_EQ(entries(), 1);
}

TEST_F(OutputFileTest, AMissingFolderOrAFileInTheWayIsReportedWithItsReason) {
    platform::OutputFile f;
    EXPECT_FALSE(f.open(dir + "/missing/book.one"));
    EXPECT_EQ(f.error(), "No such file or directory");
    std::string error;
    ASSERT_TRUE(platform::make_folder(dir + "/proofs", error));
    ASSERT_TRUE(platform::make_folder(dir + "/proofs", error));
    support::write_file(dir + "/file", "x");
    EXPECT_FALSE(platform::make_folder(dir + "/file", error));
    EXPECT_EQ(error, "Not a directory");
}

}  // namespace
