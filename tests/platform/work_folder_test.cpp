/*
 * Follows a WorkFolder from make() to its destructor, which must remove the folder and its
 * contents, nested ones included. The second half points TMPDIR at a missing folder, where make()
 * must fail with a reason.
 */
#include "platform/work_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/environment.h"
#include "support/files.h"

namespace {

TEST(WorkFolder, APrivateFolderInTmpdirGoesWithWhatItHolds) {
    support::TempDir scratch{"work_folder_test"};
    support::ScopedEnv tmp("TMPDIR", scratch.path());
    // Declared outside the block so the path can still be checked after the folder is gone.
    std::string path;
    {
        platform::WorkFolder work;
        ASSERT_TRUE(work.make()) << work.error();
        path = work.path();
        EXPECT_EQ(std::filesystem::path(path).parent_path(), scratch.path());
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_TRUE(work.files().empty());
        support::write_file(path + "/inner/booklet.pdf", "%PDF");
        support::write_file(path + "/b.pcl", "");
        support::write_file(path + "/a.one", "");
        // The names come sorted, though b.pcl was written first, and the subfolder inner is left
        // out.
        EXPECT_EQ(work.files(), (std::vector<std::string>{"a.one", "b.pcl"}));
        EXPECT_EQ(platform::read_whole_host_file(path + "/inner/booklet.pdf").value_or("none"),
                  "%PDF");
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(platform::read_whole_host_file(path + "/inner/booklet.pdf"));
    support::ScopedEnv missing("TMPDIR", scratch / "missing");
    platform::WorkFolder work;
    EXPECT_FALSE(work.make());
    EXPECT_EQ(work.error(), "No such file or directory");
}

}  // namespace
