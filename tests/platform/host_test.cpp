// What the programs learn of the host: their folder, paths in a folder, the
// local time, and host files read whole.
#include "platform/host.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/clock.h"
#include "platform/output_file.h"

namespace {

TEST(Host, FoldersAndPaths) {
    // The running test knows its own folder, whatever argv[0] says.
    EXPECT_EQ(platform::executable_folder("nowhere/else"),
              std::filesystem::canonical("/proc/self/exe").parent_path().string());
    // The folder and the name are joined with one slash and nothing is resolved, so the relative
    // folder "." stays in the result as "./foldrex.cfg".
    EXPECT_EQ(platform::host_path_in("/opt/bin", "foldrex.cfg"), "/opt/bin/foldrex.cfg");
    // The root already ends in a slash, so no second one may be put in: the result is
    // "/foldrex.cfg", not "//foldrex.cfg".
    EXPECT_EQ(platform::host_path_in("/", "foldrex.cfg"), "/foldrex.cfg");
    EXPECT_EQ(platform::host_path_in(".", "foldrex.cfg"), "./foldrex.cfg");
}

TEST(Host, LocalTimeIsADate) {
    const platform::LocalTime t = platform::local_time();
    // The full year is expected, not the count from 1900 that the C library's tm holds, and the
    // month below runs from 1, not 0.
    EXPECT_GE(t.year, 2020);
    EXPECT_TRUE(t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31);
    EXPECT_TRUE(t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60);
}

TEST(Host, FilesReadWhole) {
    char pattern[] = "/tmp/host_test_XXXXXX";
    // mkdtemp writes the folder's real name over the X's, so the pattern has to be a writable
    // array.
    const std::string dir = mkdtemp(pattern);
    const std::string path = dir + "/file";
    const std::array<std::uint8_t, 4> bytes = {1, 2, 3, 4};
    EXPECT_FALSE(platform::host_path_exists(path));
    EXPECT_EQ(platform::replace_whole_file(path, bytes), platform::WriteFault::none);
    EXPECT_TRUE(platform::host_file_readable(path));

    std::array<std::uint8_t, 4> back{};
    EXPECT_EQ(platform::read_host_file(path, back), platform::HostRead::done);
    EXPECT_EQ(back, bytes);
    // The buffer's size is the number of bytes asked for: five from a file of four is too_short.
    std::array<std::uint8_t, 5> longer{};
    EXPECT_EQ(platform::read_host_file(path, longer), platform::HostRead::too_short);
    EXPECT_EQ(platform::read_host_file(dir + "/none", back), platform::HostRead::cannot_open);

    std::filesystem::remove_all(dir);
}

}  // namespace
