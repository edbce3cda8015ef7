/*
 * Drives the program from its command line through start, menu and exit. Command line refusals are
 * checked on the built program in a process of its own, by exit code and exact output. Other tests
 * call the shell's functions directly with a key script; when the script runs out, NoMoreKeys is
 * thrown with the windows still open, which lets a test read the screen and obliges it to release
 * them before another run. Paths that end the program run under EXPECT_EXIT, in a child process.
 */
#include "support/files.h"
#include "shell/startup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/imposition.h"
#include "shell/picklist.h"
#include "shell/shell_fixture.h"

namespace {

using platform::keys::esc;
using shell_test::row;
using shell_test::screen_shows;
using shell_test::write_file;

struct ProgramRun {
    std::string out;
    // Stays -1 when the pipe could not be opened, and is -1 when the command was ended by a
    // signal.
    int code;
};

// Runs the built program with arguments (already quoted for the shell) and
// the environment's settings before it, standard output and error both read
// here; one that hangs is ended.
ProgramRun run_foldrex_program(const std::string& args, const std::string& settings = "") {
    // The output goes into a pipe, so a run that accepts its document still ends at the check for
    // a terminal. A run that hangs is ended by timeout, whose own status is 124.
    const std::string cmd = "timeout 10 env " + settings + " " + std::string(SUITE_BUILD_DIR) + "/foldrex " +
                            args + " </dev/null 2>&1";
    ProgramRun r{"", -1};
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[256];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
        const int status = pclose(p);
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return r;
}

TEST(CommandLine, RefusalsEndWithTheirCodesAndTexts) {
    const support::TempDir scratch("fxstart_cl");
    const std::string& dir = scratch.path();
    write_file(dir + "/a.txt", "a");
    write_file(dir + "/b.txt", "b");
    struct Case {
        std::string args;
        int code;
        std::string out;
        std::string settings = "";
    };
    // Drive C: where the working directory is not.
    const std::string elsewhere = "DOS_DRIVES=C=" + dir;
    // The second name is filled up until the whole path has 65 characters, one more than the 64
    // accepted below: after a folder of 20 characters come the slash and 44 letters. In the last
    // case the literal puts two backslashes on the command line, of which the shell passes on one,
    // so the program sees a name that starts at the root of the drive.
    const Case cases[] = {
        {dir + "/missing.txt", 1, "Can't find source file\n"},
        {dir + "/" + std::string(65 - dir.size() - 1, 'n'), 2,
         "Path name is too long - 65 chars maximum"},
        {dir + "/a.txt " + dir + "/b.txt", 3, "Too many arguments - filename only allowed"},
        // Only a regular file is a document, looked at without blocking.
        {dir, 1, "Can't find source file\n"},
        {dir + "/pipe", 1, "Can't find source file\n"},
        {"/dev/zero", 1, "Can't find source file\n"},
        {"/dev/null", 1, "Can't find source file\n"},
        // A readable document, but the screen would go into a pipe.
        {dir + "/a.txt", 1, "standard output is not a terminal\n"},
        // A name in a working directory that no drive holds cannot be found
        // there; a name on a drive can.
        {"a.txt", 1, "No drive holds the working directory - see DOS_DRIVES\n", elsewhere},
        {"C:a.txt", 1, "standard output is not a terminal\n", elsewhere},
        {"\\\\a.txt", 1, "standard output is not a terminal\n", elsewhere},
    };
    // Nothing writes to this pipe, so a blocking open of it would hang until the timeout.
    ASSERT_EQ(::mkfifo((dir + "/pipe").c_str(), 0600), 0);
    for (const Case& c : cases) {
        const ProgramRun r = run_foldrex_program(c.args, c.settings);
        EXPECT_EQ(r.code, c.code) << c.args;
        EXPECT_EQ(r.out, c.out) << c.args;
    }
    std::filesystem::remove_all(dir);
}

class StartupTest : public shell_test::ShellTest {
protected:
    void SetUp() override { start(platform::DisplayMode::colour80, false); }
    std::string program() const { return dir; }
};

TEST_F(StartupTest, SixtyFourCharacterNameIsAccepted) {
    const std::string name = std::string(60, 'x') + ".txt";
    write_file(name, "text");
    char arg0[] = "foldrex";
    std::string arg1 = name;
    char* argv[] = {arg0, arg1.data(), nullptr};
    shell::check_command_line(2, argv);
    EXPECT_EQ(shell::job().document.name, name.c_str());
    // Without an argument the name left by the first call must be cleared.
    char* none[] = {arg0, nullptr};
    shell::check_command_line(1, none);
    EXPECT_EQ(shell::job().document.name, "");
}

TEST_F(StartupTest, AWorkingDirectoryOnNoDriveIsToldAtStart) {
    std::filesystem::create_directory(dir + "/d");
    // The working directory is dir itself, while the one drive now covers just dir/d below it, so
    // no drive holds it. The map is read again because the fixture loaded it with C: on dir.
    const support::ScopedEnv drives_elsewhere{"DOS_DRIVES", "D=" + dir + "/d"};
    platform::dos::reload_drive_map();
    EXPECT_THROW(shell::run_foldrex(program()), platform::NoMoreKeys);
    EXPECT_TRUE(screen_shows("No drive holds the working directory - see DOS_DRIVES"));
}

TEST_F(StartupTest, AnUnknownCharsetWordIsToldAtStart) {
    {
        const support::ScopedEnv misspelt{"FOLDREX_CHARSET", "latin1"};
        EXPECT_THROW(shell::run_foldrex(program()), platform::NoMoreKeys);
        EXPECT_TRUE(screen_shows("FOLDREX_CHARSET is not auto, utf-8 or cp437 - auto is used"));
        tui::release_windows();
    }
    // A known word opens no box: Esc goes to the menu bar and quits.
    const support::ScopedEnv known{"FOLDREX_CHARSET", "UTF-8"};
    keys(esc, 'y');
    EXPECT_EQ(shell::run_foldrex(program()), 0);
}

TEST_F(StartupTest, OpensTheWindowsAndQuitsOnlyAfterYes) {
    keys(esc);
    EXPECT_THROW(shell::run_foldrex(program()), platform::NoMoreKeys);
    EXPECT_NE(row(1).find(" Foldrex v3.30, 12/04/92 "), std::string::npos);
    EXPECT_NE(row(15).find(" Status "), std::string::npos);
    // Index 0 is column 1, so these are columns 59 to 74: two boxes of six cells, at 59 to 64 and
    // 69 to 74, whose sides are checked in row 19.
    EXPECT_EQ(row(18).substr(58, 16),
              "\xDA\xC4\xC4\xC4\xC4\xBF    \xDA\xC4\xC4\xC4\xC4\xBF");
    // The numbers of the status refresh go inside the boxes; the sides stay.
    for (int col : {59, 64, 69, 74}) EXPECT_EQ(row(19)[col - 1], '\xB3') << col;
    EXPECT_EQ(row(21).substr(58, 16), "\xC0\xC4\xC4\xC4\xC4\xD9    \xC0\xC4\xC4\xC4\xC4\xD9");
    EXPECT_NE(row(12).find(" ESC from main menu quits 'foldrex' "), std::string::npos);
    EXPECT_NE(row(13).find("Are you sure you want to quit? y or n "), std::string::npos);
    EXPECT_EQ(platform::cell_at(30, 13).attr, 0x4F);
    EXPECT_EQ(platform::cell_at(40, 5).attr, 0x1E) << "main window colours";
    EXPECT_TRUE(shell::windows_active);
    tui::release_windows();

    // The n returns to the menu, so a second Esc is needed to bring the question back.
    keys(esc, 'n', esc, 'y');
    EXPECT_EQ(shell::run_foldrex(program()), 0);
    EXPECT_TRUE(platform::headless_keys().empty());
    EXPECT_EQ(tui::top_window(), 0) << "both windows closed";
}

TEST_F(StartupTest, ConfigurationIsLoadedAtStartAndItsMessagesGoToTheConsole) {
    engine::set_tab_columns(shell::job(), 4);
    ASSERT_EQ(engine::save_settings(shell::job()), engine::ConfigResult::done);
    // With the job back at its default of 8, the 4 after the start must come from the file.
    engine::apply_default_settings(shell::job());
    keys(esc, 'y');
    shell::run_foldrex(program());
    EXPECT_EQ(shell::job().settings.tab_columns, 4);
    tui::release_windows();
    // Cleared by hand, so that the check after the next start shows that this start had not yet
    // set it.
    shell::windows_active = false;

    write_file(config(), std::string(300, '\0'));
    EXPECT_THROW(shell::run_foldrex(program()), platform::NoMoreKeys);
    EXPECT_FALSE(shell::windows_active) << "the message waits before the windows open";
    EXPECT_TRUE(screen_shows("Error reading FOLDREX.CFG"));
    EXPECT_EQ(shell::job().settings.tab_columns, 8);
}

TEST_F(StartupTest, TheSignatureSizeComesFromTheEnvironmentAndABadOneIsShown) {
    struct Case {
        std::optional<std::string> value;
        int signature;
        std::string shown;  // on the screen at start
    };
    const std::string refused = " is not 0 to 125 sheets; one booklet is printed";
    const Case cases[] = {
        {std::nullopt, 0, "HP Laserjet A4 LPT1, no page pause "},
        {"0", 0, "HP Laserjet A4 LPT1, no page pause "},
        {"8", 8, "HP Laserjet A4 LPT1, signatures of 8 sheets "},
        {"125", 125, "HP Laserjet A4 LPT1, signatures of 125 sheets "},
        {"126", 0, "FOLDREX_SIGNATURE=126" + refused},
        {"eight", 0, "FOLDREX_SIGNATURE=eight" + refused},
        {"", 0, "HP Laserjet A4 LPT1, no page pause "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        support::ScopedEnv env("FOLDREX_SIGNATURE", c.value);
        // No case expects 7, so a 0 afterwards was set by the start and not left over. In the
        // table 125 is the last size taken and 126 the first refused.
        shell::job().folding.signature_sheets = 7;
        // The error box waits for a key; the menu for Esc.
        EXPECT_THROW(shell::run_foldrex(program()), platform::NoMoreKeys);
        EXPECT_EQ(shell::job().folding.signature_sheets, c.signature);
        EXPECT_TRUE(screen_shows(c.shown));
        tui::release_windows();
        shell::windows_active = false;
    }
}

TEST_F(StartupTest, MonoDisplayTakesTheMonoScheme) {
    start(platform::DisplayMode::mono80, false);
    keys(esc, 'y');
    shell::run_foldrex(program());
    EXPECT_FALSE(shell::colour_mode);
    EXPECT_EQ(shell::active_scheme, &shell::mono_scheme);
}

TEST_F(StartupTest, FortyColumnDisplayIsRefused) {
    start(platform::DisplayMode::cols40, false);
    EXPECT_EXIT(shell::run_foldrex(program()), ::testing::ExitedWithCode(8),
                "^foldrex: needs a terminal of at least 80 x 25; this one is [0-9]+ x [0-9]+\n$");
}

TEST_F(StartupTest, ExitPutsBackDriveAndDirectory) {
    std::filesystem::create_directories(dir + "/sub");
    keys(esc, 'y');
    shell::run_foldrex(program());
    // The folder on disk is named sub, so the name must be found without regard to case.
    platform::dos::change_directory("SUB");
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(dir) / "sub");
    write_file(dir + "/sub/doc.txt", "text");
    shell::job().document.name = "doc.txt";
    ASSERT_TRUE(engine::open_document_file(shell::job()));
    // Has two things to undo here: the change to sub and the open document.
    shell::restore_on_exit();
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(dir));
    EXPECT_FALSE(engine::document_is_open(shell::job().document));
}

class CriticalErrorTest : public shell_test::ShellTest {};

TEST_F(CriticalErrorTest, DiskErrorBoxRetriesOnR) {
    EXPECT_THROW(shell::critical_error_handler(2, 2), platform::NoMoreKeys);
    // The corners lie at columns 30 and 49 and rows 11 and 14, so the box is 20 cells wide and 4
    // high.
    EXPECT_EQ(platform::cell_at(30, 11).ch, 0xC9) << "20 columns from column 30";
    EXPECT_EQ(platform::cell_at(49, 14).ch, 0xBC);
    EXPECT_EQ(row(12).substr(31, 15), "Drive not ready");
    EXPECT_EQ(row(13).substr(31, 16), "(A)bort, (R)etry");
    tui::close_window(tui::top_window());

    // Code 2 has a text of its own, while 12 is shown by its number.
    EXPECT_THROW(shell::critical_error_handler(0, 12), platform::NoMoreKeys);
    EXPECT_TRUE(screen_shows("Disk error 12"));
    tui::close_window(tui::top_window());

    keys('x', 'r');
    EXPECT_EQ(shell::critical_error_handler(0, 7), platform::dos::CriticalAnswer::retry);
    EXPECT_EQ(tui::top_window(), shell::status_window);
}

TEST_F(CriticalErrorTest, AbortAndDeviceErrorsEndTheProgram) {
    // The keys are pushed inside the tested statement, so they go into the child's queue and not
    // the test's own. With -1 as the first argument the program ends with code 6 on k, which is
    // neither a nor r.
    EXPECT_EXIT((keys('a'), shell::critical_error_handler(0, 2)), ::testing::ExitedWithCode(7), "");
    EXPECT_EXIT((keys('k'), shell::critical_error_handler(-1, 9)), ::testing::ExitedWithCode(6), "");
}

TEST_F(CriticalErrorTest, DriveNotReadyWhileListingRetriesThenAborts) {
    // No folder named floppy exists, so drive A: is not ready. The variable is put back by the
    // fixture's TearDown when it resets drives.
    setenv("DOS_DRIVES", ("C=" + dir + ";A=" + dir + "/floppy").c_str(), 1);
    platform::dos::reload_drive_map();
    platform::dos::set_critical_handler(shell::critical_error_handler);
    platform::dos::set_current_drive(0);
    std::string name;
    EXPECT_EXIT(
        {
            keys('r', 'a');
            shell::pick_file(name);
        },
        ::testing::ExitedWithCode(7), "");
    // The handler and the current drive outlast this test's calls, so they are put back for the
    // tests that follow; 2 is C:, as 0 was A:.
    platform::dos::set_critical_handler(nullptr);
    platform::dos::set_current_drive(2);
}

TEST_F(CriticalErrorTest, WindowThatCannotOpenEndsWithCode5) {
    // The fixture called init_windows(10) and has two windows open, so the nine asked for here
    // would make eleven.
    EXPECT_EXIT(
        {
            for (int i = 0; i < 9; ++i) shell::open_window_or_exit(1, 1, 20, 5, 7, 0, tui::BorderKind::single, 7, 0, "");
        },
        ::testing::ExitedWithCode(5), "");
}

}  // namespace
