/*
 * Checks how DDEFS, the arguments and typed patterns turn into the settings and the full pattern
 * that a listing works with. The parsing and text tests deal with values alone. The ResolvePattern
 * tests share process-wide state, namely the working directory, DOS_DRIVES and run_state, so their
 * fixture maps drives to temporary directories, and enter() has to fill start_dir before
 * resolve_pattern() is called. The last two tests go through run() and look at the directories it
 * leaves behind.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "lister/options.h"
#include "lister/run.h"
#include "lister/state.h"
#include "fixture.h"
#include "platform/dos.h"

using namespace lister;

namespace {

// One row holds the input and the values it has to give. With usage true the remaining values are
// not compared.
struct OptionCase {
    const char* ddefs;
    std::vector<std::string> args;
    bool usage;
    int sort_key;
    int flags;
    // A mode, not a count of columns: /6 is stored as 3 and O as 1, while /2 and the default 4
    // keep their own number.
    int columns;
    bool pause;
    const char* pattern;
};

// Rows with several options show the order of work. For /rx and /e, the single /e is applied
// first, r then takes it back and x sets 0x01, so the sort key ends at 1 rather than 2. For /xr
// the reset comes last and clears x again.
TEST(ParseOptions, Table) {
    const OptionCase cases[] = {
        {"", {}, false, 1, 0x00, 4, true, ""},
        {"EO", {}, false, 2, 0x04, 1, true, ""},
        {"/E-O", {}, false, 2, 0x04, 1, true, ""},
        {"E O", {}, false, 2, 0x04, 1, true, ""},
        {"e o", {}, false, 2, 0x04, 1, true, ""},
        {"EO", {"/r"}, false, 1, 0x00, 4, true, ""},
        // Letters run together come after every single option.
        {"", {"/rx", "/e"}, false, 1, 0x01, 4, true, ""},
        {"", {"/xr"}, false, 1, 0x00, 4, true, ""},
        {"", {"/ne4"}, false, 2, 0x04, 4, true, ""},
        {"", {"-s", "/p", "/,"}, false, 3, 0x0C, 4, false, ""},
        {"", {"/d/2"}, false, 4, 0x04, 2, true, ""},
        {"", {"/c", "/6"}, false, 1, 0x80, 3, true, ""},
        {"", {"/k", "/f", "/o"}, false, 1, 0x06, 1, true, ""},
        // The character in front of a slash goes with the option.
        {"", {"*.exe/n"}, false, 1, 0x00, 4, true, "*.EX"},
        {"", {"*.pas"}, false, 1, 0x00, 4, true, "*.PAS"},
        {"", {"\\dos", "/s"}, false, 3, 0x04, 4, true, "\\DOS"},
        {"", {"my", "file"}, false, 1, 0x00, 4, true, "MYFILE"},
        {"", {"my-file.txt"}, true, 0, 0, 0, false, ""},
        {"", {"/?"}, true, 0, 0, 0, false, ""},
        {"Z", {}, true, 0, 0, 0, false, ""},
        {"", {"/", "//"}, false, 1, 0x00, 4, true, ""},
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(std::string("DDEFS=") + c.ddefs + " args=" +
                     (c.args.empty() ? "" : c.args.front()));
        ListerOptions opts;
        // Set before parsing so that the check below means something: rows with /r must leave it
        // alone.
        opts.mono_mode = true;
        ParsedCommand got = parse_options(c.ddefs, c.args, opts);
        EXPECT_EQ(got.usage, c.usage);
        if (c.usage) continue;
        EXPECT_EQ(opts.sort_key, c.sort_key);
        EXPECT_EQ(opts.option_flags, c.flags);
        EXPECT_EQ(opts.column_mode, c.columns);
        EXPECT_EQ(opts.pause_enabled, c.pause);
        EXPECT_TRUE(opts.mono_mode);
        EXPECT_EQ(got.pattern, c.pattern);
    }
}

// /t clears mono_mode, and the reset that follows must not bring it back.
TEST(ParseOptions, ForceColourSurvivesReset) {
    ListerOptions opts;
    opts.mono_mode = true;
    parse_options("", {"/t", "/r"}, opts);
    EXPECT_FALSE(opts.mono_mode);
}

// The part before the dot is filled up to eight characters: AB gets six blanks, DATADISK none.
// Without a dot nothing is added.
TEST(LabelText, DotBecomesPadding) {
    EXPECT_EQ(label_text("DATADISK.001"), "DATADISK001");
    EXPECT_EQ(label_text("AB.CD"), "AB      CD");
    EXPECT_EQ(label_text("PLAIN"), "PLAIN");
}

TEST(SearchErrors, Messages) {
    EXPECT_EQ(search_error_message(2), "File not Found.");
    EXPECT_EQ(search_error_message(3), "Invalid Path.");
    EXPECT_EQ(search_error_message(8), "Insufficient Memory.");
    EXPECT_EQ(search_error_message(11), "Invalid Format.");
    EXPECT_EQ(search_error_message(152), "Drive Not Ready.  Close Door.");
    EXPECT_EQ(search_error_message(162), "General Failure.  Non-Standard Dos disk.");
    EXPECT_EQ(search_error_message(15), "Unknown Failure (15)");
}

// Drives mapped to temporary directories; the working directory and the
// drive map are put back after each test.
class ResolvePattern : public ::testing::Test {
protected:
    void SetUp() override {
        saved_cwd_ = std::filesystem::current_path();
        kiro_test::make_dir(c_ / "work");
        kiro_test::make_dir(c_ / "dos");
        kiro_test::make_dir(d_ / "x");
        kiro_test::make_dir(d_ / "y");
        std::string drives = "A=" + a_.path() + ";C=" + c_.path() + ";D=" + d_.path() +
                             ";E=" + c_.path() + "/missing";
        ::setenv("DOS_DRIVES", drives.c_str(), 1);
        enter(c_ / "work");
    }
    void TearDown() override {
        std::filesystem::current_path(saved_cwd_);
        ::unsetenv("DOS_DRIVES");
        platform::dos::reload_drive_map();
    }
    // The reload follows the change of directory so that the drive map is built from the new one;
    // start_dir is then read through that map.
    void enter(const std::string& dir) {
        std::filesystem::current_path(dir);
        platform::dos::reload_drive_map();
        platform::dos::full_directory(platform::dos::current_drive(), run_state.start_dir);
    }
    // C:\WORK current, D:\Y the current directory of D:.
    void expect_directories_as_before() {
        std::string dir;
        // Drives count from zero: 2 is C and 3 is D.
        EXPECT_EQ(platform::dos::current_drive(), 2);
        platform::dos::current_directory(2, dir);
        EXPECT_EQ(dir, "WORK");
        platform::dos::current_directory(3, dir);
        EXPECT_EQ(dir, "Y");
    }
    kiro_test::TempDir a_, c_, d_;
    std::filesystem::path saved_cwd_;
};

TEST_F(ResolvePattern, FromASubdirectory) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "C:\\WORK\\*.*"},
        {"*.PAS", "C:\\WORK\\*.PAS"},
        {"\\DOS", "C:\\DOS\\*.*"},
        {"A:", "A:\\*.*"},
        {"C:\\", "C:\\*.*"},
        {"FOO*", "C:\\WORK\\FOO*.*"},
        {"FOO*.*", "C:\\WORK\\FOO*.*"},
        {"\\*.EXE", "C:\\WORK\\*.EXE"},
        {"C:\\*.EXE", "C:\\WORK\\*.EXE"},
        {"..\\DOS\\*.BAT", "C:\\DOS\\*.BAT"},
        {"NOSUCH\\", "C:\\WORK\\NOSUCH\\"},
        {"NOSUCH\\*.*", "C:\\WORK\\NOSUCH\\*.*"},
        {"Q:", "C:\\WORK\\Q:"},
        {"D:\\X", "D:\\X\\*.*"},
    };
    for (const auto& [typed, expected] : cases) {
        SCOPED_TRACE(typed);
        // Starts from C:\WORK again, so that no case sees what the one before did to the
        // directories.
        enter(c_ / "work");
        resolve_pattern(typed);
        EXPECT_EQ(run_state.pattern, expected);
    }
}

// The current directory ends in a backslash already, C:\, so joining the pattern must not leave
// two.
TEST_F(ResolvePattern, FromTheRootTheDoubledBackslashGoes) {
    enter(c_.path());
    resolve_pattern("\\*.EXE");
    EXPECT_EQ(run_state.pattern, "C:\\*.EXE");
    enter(c_.path());
    resolve_pattern("");
    EXPECT_EQ(run_state.pattern, "C:\\*.*");
}

// D: stands in \Y while \X is resolved, and target_dir has to hold the former.
TEST_F(ResolvePattern, TargetDirIsTheListedDrivesOwn) {
    platform::dos::change_directory("D:\\Y");
    resolve_pattern("D:\\X");
    EXPECT_EQ(run_state.target_dir, "D:\\Y");
    enter(c_ / "work");
    resolve_pattern("A:");
    EXPECT_EQ(run_state.target_dir, "");  // never read for A and B
}

TEST_F(ResolvePattern, ListingAnotherDriveLeavesEveryDirectoryAsItWas) {
    platform::dos::change_directory("D:\\Y");
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(run({"d:\\x", "/p"}, out), 0);
    std::fclose(out);
    expect_directories_as_before();
    // Output that cannot be written: the directories go back all the same.
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    // Opening /dev/full succeeds; it is the writes that fail, for lack of space.
    EXPECT_EQ(run({"d:\\x", "/p"}, full), exit_write_error);
    std::fclose(full);
    expect_directories_as_before();
}

TEST_F(ResolvePattern, TheLimitStopAlsoPutsTheDirectoriesBack) {
    // Counting from 0 to 800 makes 801 files. Stopping at the limit still counts as success, so
    // run() returns 0.
    for (int i = 0; i <= 800; ++i) kiro_test::make_file(d_ / ("x/f" + std::to_string(i)));
    platform::dos::change_directory("D:\\Y");
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(run({"d:\\x"}, out), 0);
    std::fclose(out);
    expect_directories_as_before();
}

}  // namespace
