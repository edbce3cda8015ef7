/*
 * Checks which configuration folder is derived from XDG_CONFIG_HOME and HOME, then makes such a
 * nested folder on disk. An absolute XDG_CONFIG_HOME wins, then an absolute HOME with .config
 * added, otherwise the result is empty. The disk checks work inside a temporary folder.
 */
#include "platform/user_config.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>

#include "support/environment.h"
#include "support/files.h"

namespace {

using support::ScopedEnv;

TEST(UserConfig, FolderFromTheBaseDirectoryVariables) {
    struct Case {
        std::optional<const char*> config_home, home;
        const char* folder;
    };
    // std::nullopt is an unset variable and "" one set to nothing; both fall through to HOME.
    const Case cases[] = {
        {"/cfg", "/home/ann", "/cfg/foldrex"},
        {"/cfg/", "/home/ann", "/cfg/foldrex"},
        {std::nullopt, "/home/ann", "/home/ann/.config/foldrex"},
        {"", "/home/ann", "/home/ann/.config/foldrex"},
        {"relative", "/home/ann", "/home/ann/.config/foldrex"},  // not absolute: ignored
        {std::nullopt, std::nullopt, ""},
        {std::nullopt, "relative", ""},
    };
    for (const Case& c : cases) {
        const ScopedEnv config_home("XDG_CONFIG_HOME", c.config_home);
        const ScopedEnv home("HOME", c.home);
        EXPECT_EQ(platform::user_config_folder("foldrex"), c.folder)
            << c.config_home.value_or("(unset)") << " " << c.home.value_or("(unset)");
    }
}

TEST(UserConfig, FoldersAreMadeWithTheirParents) {
    const support::TempDir dir("user_config");
    const std::string deep = dir / "a/b/foldrex";
    // Asked while a, b and foldrex are all still missing, so a missing parent alone does not make
    // the answer false.
    EXPECT_TRUE(platform::host_folder_can_be_made(deep));
    ASSERT_TRUE(platform::make_host_folders(deep));
    EXPECT_TRUE(platform::host_folder_writable(deep));
    struct stat st {};
    ASSERT_EQ(stat(deep.c_str(), &st), 0);
    // The mask drops the file type bits from st_mode, leaving the permissions: owner only.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(platform::make_host_folders(deep)) << "already there";

    // A file on the way is no folder, and nothing can be made under it.
    support::write_file(dir / "file", "x");
    EXPECT_FALSE(platform::host_folder_can_be_made(dir / "file/foldrex"));
    EXPECT_FALSE(platform::make_host_folders(dir / "file/foldrex"));
    EXPECT_FALSE(platform::host_folder_writable(dir / "missing"));
}

}  // namespace
