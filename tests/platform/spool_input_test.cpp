/*
 * Runs SpooledInput on a long pipe, an empty file and a missing folder, with TMPDIR steering where
 * the copy goes. Each copy is read back through path() while its spool is still alive. Once the
 * first spool is destroyed, its path must no longer exist.
 */
#include "platform/spool_input.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "support/environment.h"
#include "support/files.h"

namespace {

// A default-constructed directory_iterator is the end position, so equality means the folder has
// no entries.
bool folder_is_empty(const std::string& dir) {
    return std::filesystem::directory_iterator(dir) == std::filesystem::directory_iterator();
}

TEST(SpooledInput, APipeIsCopiedWholeAndReadsAgainAndAgainWithoutANameInTheFolder) {
    support::TempDir scratch{"spool_input_test"};
    support::ScopedEnv tmp("TMPDIR", scratch.path());
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i) + "\r\n";  // > a pipe's buffer
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    // The text is about 229 kB, so write() blocks until open() drains the pipe; on one thread the
    // two would wait for each other. Closing the write end gives the reader its end of file.
    std::thread writer([&] {
        const char* p = text.data();
        std::size_t left = text.size();
        while (left > 0) {
            const ssize_t n = ::write(pipe_fds[1], p, left);
            if (n <= 0) break;
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        ::close(pipe_fds[1]);
    });
    std::string path;
    {
        platform::SpooledInput spool;
        const bool copied = spool.open(pipe_fds[0]);
        // Join before the assertion: a failed ASSERT returns from the test, and destroying a
        // thread still joinable ends the program.
        writer.join();
        ::close(pipe_fds[0]);
        ASSERT_TRUE(copied) << spool.error();
        EXPECT_EQ(spool.size(), text.size());
        path = spool.path();
        EXPECT_EQ(support::read_file(path), text);
        EXPECT_EQ(support::read_file(path), text);
        EXPECT_TRUE(folder_is_empty(scratch.path()));
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(SpooledInput, AnEmptyStreamGivesAnEmptyCopyAndAMissingFolderItsReason) {
    support::TempDir scratch{"spool_input_test"};
    const std::string empty = scratch / "empty";
    support::write_file(empty, "");
    {
        support::ScopedEnv tmp("TMPDIR", scratch.path());
        platform::SpooledInput spool;
        const int fd = ::open(empty.c_str(), O_RDONLY);
        ASSERT_TRUE(spool.open(fd)) << spool.error();
        ::close(fd);
        EXPECT_EQ(spool.size(), 0u);
        EXPECT_EQ(support::read_file(spool.path()), "");
    }
    support::ScopedEnv tmp("TMPDIR", scratch / "missing");
    platform::SpooledInput spool;
    EXPECT_FALSE(spool.open(0));
    EXPECT_EQ(spool.error(), "No such file or directory");
    EXPECT_TRUE(spool.path().empty());
}

}  // namespace
