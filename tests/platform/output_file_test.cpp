/*
 * Checks that a file written through OutputFile takes its name only at commit, and that an
 * abandoned or failed write leaves the old contents and no extra directory entry. The fixture
 * gives a test its own temporary folder, and the tests compare what is read back there and count
 * the entries to find leftovers. The calls go in the order open, write, commit; an object
 * destroyed before commit drops its work. replace_whole_file does the whole sequence in one call,
 * and commit_together stretches the same all-or-nothing rule over several open files.
 */
#include "platform/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "support/files.h"

namespace {

class OutputFileTest : public ::testing::Test {
protected:
    support::TempDir scratch{"output_file_test"};
    // Must stay below scratch: members are initialized in the order they are declared, and this
    // one reads the path from it.
    const std::string dir = scratch.path();

    static std::string read(const std::string& path) { return support::read_file(path); }
    int entries() {
        // Counts the names directly in the folder, without "." and "..", so a subfolder counts as
        // one however much it holds.
        return static_cast<int>(std::distance(std::filesystem::directory_iterator(dir),
                                              std::filesystem::directory_iterator()));
    }
    static bool put(platform::OutputFile& f, const std::string& s) {
        return f.write(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
    }
    static mode_t mode_of(const std::string& path) {
        struct stat st {};
        EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
        // The mask drops the file type bits and keeps the permissions with the set-id and sticky
        // bits, so the result compares directly with a value given to chmod.
        return st.st_mode & 07777;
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
        // Two entries before commit: the old file and the new one, which grows beside it under
        // another name.
        EXPECT_EQ(entries(), 2);
        ASSERT_TRUE(f.commit()) << f.error();
        // The size counts the bytes of both writes, 4 + 200000 = 200004, and can still be asked
        // for after commit.
        EXPECT_EQ(f.size(), 4 + big.size());
    }
    EXPECT_EQ(read(path), "new " + big);
    EXPECT_EQ(entries(), 1);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // umask can be read only by setting it, so it is set to 0 and put back at once.
    const mode_t mask = umask(0);
    umask(mask);
    // The new file must have the mode of a plainly created one: a mask of 022 gives 0644, not the
    // 0600 that private temporary files usually get.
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
    EXPECT_EQ(f.fault(), platform::WriteFault::cannot_create);
    EXPECT_EQ(f.error(), "No such file or directory");
    std::string error;
    ASSERT_TRUE(platform::make_folder(dir + "/proofs", error));
    // The second call finds the folder already there, and that counts as success.
    ASSERT_TRUE(platform::make_folder(dir + "/proofs", error));
    support::write_file(dir + "/file", "x");
    EXPECT_FALSE(platform::make_folder(dir + "/file", error));
    EXPECT_EQ(error, "Not a directory");
}

TEST_F(OutputFileTest, AReplacedFileKeepsItsPermissions) {
    // Under the common mask of 022 a new file would get 0644, which is none of these, so a mode
    // that was not carried over shows up.
    for (const mode_t mode : {0600, 0640, 0755, 0604}) {
        const std::string path = dir + "/form.666";
        support::write_file(path, "old");
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        EXPECT_EQ(platform::replace_whole_file(path, "new"), platform::WriteFault::none) << mode;
        EXPECT_EQ(read(path), "new");
        EXPECT_EQ(mode_of(path), mode);
    }
}

TEST_F(OutputFileTest, ALinkIsFollowedAndItsTargetReplaced) {
    support::write_file(dir + "/real/form.666", "old");
    ASSERT_EQ(chmod((dir + "/real/form.666").c_str(), 0600), 0);
    // A relative link to a relative link, and a link to nothing yet.
    ASSERT_EQ(symlink("real/form.666", (dir + "/near").c_str()), 0);
    // Relative targets are resolved from the folder of the link, so far leads to near and near to
    // real/form.666.
    ASSERT_EQ(symlink("near", (dir + "/far").c_str()), 0);
    ASSERT_EQ(symlink((dir + "/real/fresh").c_str(), (dir + "/dangling").c_str()), 0);
    EXPECT_EQ(platform::replace_whole_file(dir + "/far", "new"), platform::WriteFault::none);
    EXPECT_EQ(platform::replace_whole_file(dir + "/dangling", "made"), platform::WriteFault::none);
    for (const char* link : {"/near", "/far", "/dangling"}) {
        struct stat st {};
        // lstat looks at the link itself; stat would follow it and could never report a link.
        ASSERT_EQ(lstat((dir + link).c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << link;
    }
    EXPECT_EQ(read(dir + "/real/form.666"), "new");
    EXPECT_EQ(mode_of(dir + "/real/form.666"), 0600u);
    EXPECT_EQ(read(dir + "/real/fresh"), "made");
    // The three links and the folder real; a leftover beside a link would make it five.
    EXPECT_EQ(entries(), 4);
    // Only form.666 and fresh: nothing temporary is left in the targets' folder either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir + "/real"),
                            std::filesystem::directory_iterator()), 2);
}

TEST_F(OutputFileTest, AFileTheUserMayNotWriteIsRefusedAndKept) {
    // Marked read-only (no write bit for anyone, which binds even a user whom
    // permissions do not), a folder, and a loop of links.
    support::write_file(dir + "/locked.666", "old");
    ASSERT_EQ(chmod((dir + "/locked.666").c_str(), 0444), 0);
    std::filesystem::create_directory(dir + "/folder");
    // The link names itself, so following it never reaches a file and opening has to give up.
    ASSERT_EQ(symlink("loop", (dir + "/loop").c_str()), 0);
    const struct {
        const char* name;
        platform::WriteFault fault;
    } cases[] = {
        {"/locked.666", platform::WriteFault::denied},
        {"/folder", platform::WriteFault::denied},
        {"/loop", platform::WriteFault::cannot_create},
    };
    for (const auto& c : cases) {
        platform::OutputFile f;
        EXPECT_FALSE(f.open(dir + c.name)) << c.name;
        EXPECT_EQ(f.fault(), c.fault) << c.name;
        EXPECT_FALSE(f.error().empty());
    }
    EXPECT_EQ(read(dir + "/locked.666"), "old");
    EXPECT_EQ(mode_of(dir + "/locked.666"), 0444u);
    EXPECT_EQ(entries(), 3);
}

TEST_F(OutputFileTest, AFailedWriteLeavesTheOldFileAndNoTrace) {
    const std::string path = dir + "/book.one";
    support::write_file(path, "old");
    platform::OutputFile f;
    ASSERT_TRUE(f.open(path));
    {
        // The limit lies below the 1000 bytes written next, so they cannot all reach the disk
        // while this object lives.
        const support::FileSizeLimit limit(100);
        // Buffered, so the disk refuses only when commit writes it out.
        ASSERT_TRUE(put(f, std::string(1000, 'x')));
        EXPECT_FALSE(f.commit());
    }
    EXPECT_EQ(f.fault(), platform::WriteFault::write_error);
    EXPECT_EQ(read(path), "old");
    // The object f is still alive here, so the failed commit itself has removed the partial file,
    // not the destructor.
    EXPECT_EQ(entries(), 1);
}

TEST_F(OutputFileTest, ASetIsReplacedOnlyWhenEveryMemberIsWhole) {
    const std::vector<std::string> names = {"/book.one", "/book.two", "/book.three"};
    for (const auto& name : names) support::write_file(dir + name, "old");
    // Opens and fills one file for each name without committing. The index big picks the member
    // that gets 1000 bytes; an index past the end, such as names.size(), picks none, and all get
    // "new".
    auto open_set = [&](std::vector<std::unique_ptr<platform::OutputFile>>& set,
                        std::vector<platform::OutputFile*>& members, std::size_t big) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            set.push_back(std::make_unique<platform::OutputFile>());
            ASSERT_TRUE(set.back()->open(dir + names[i]));
            ASSERT_TRUE(put(*set.back(), i == big ? std::string(1000, 'x') : "new"));
            // The plain pointers lead to heap objects owned by set, so they stay valid while the
            // vector grows, but only as long as set lives.
            members.push_back(set.back().get());
        }
    };
    {
        // The second member cannot be written whole: none is replaced.
        std::vector<std::unique_ptr<platform::OutputFile>> set;
        std::vector<platform::OutputFile*> members;
        open_set(set, members, 1);
        // Set once everything is open and buffered: the 3 bytes of the other members fit under
        // 100, the 1000 of members[1] do not. The first member could be written whole, yet must
        // not be put in place.
        const support::FileSizeLimit limit(100);
        EXPECT_EQ(platform::commit_together(members), members[1]);
        EXPECT_EQ(members[1]->fault(), platform::WriteFault::write_error);
    }
    for (const auto& name : names) EXPECT_EQ(read(dir + name), "old") << name;
    EXPECT_EQ(entries(), 3);
    {
        std::vector<std::unique_ptr<platform::OutputFile>> set;
        std::vector<platform::OutputFile*> members;
        open_set(set, members, names.size());
        // Null means that no member failed; otherwise the result points to the one that did.
        EXPECT_EQ(platform::commit_together(members), nullptr);
    }
    for (const auto& name : names) EXPECT_EQ(read(dir + name), "new") << name;
    EXPECT_EQ(entries(), 3);
}

}  // namespace
