/*
 * Writes and reads foldrex.cfg and checks the bytes in the file, the settings that come back and
 * the messages shown. Tests change the job's settings or bytes of the settings image, write the
 * file, then load it and compare. Messages are observed through the key script: a message or
 * question takes a queued key, and with none left it throws NoMoreKeys while its text is still on
 * the screen. Where folder permissions matter, the save runs in a child process and is judged by
 * its exit status and the files it leaves.
 */
#include "engine/settings.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "engine/engine_fixture.h"
#include "shell/commands.h"
#include "shell/shell_fixture.h"

namespace {

using shell_test::read_file;
using shell_test::screen_shows;
using shell_test::write_file;

std::string image_text() {
    const auto img = engine::settings_image(shell::job().settings, shell::job().config);
    return std::string(reinterpret_cast<const char*>(img.data()), img.size());
}

// Settings tests run before the windows exist, so every message lands on the
// console (the bare screen), where it stays to be read.
class SettingsTest : public shell_test::ShellTest {
protected:
    void SetUp() override { start(platform::DisplayMode::colour80, false); }

    // A valid file from the defaults, with one byte changed.
    void write_config_with(std::size_t offset, std::uint8_t byte) {
        // The job's settings must be valid here, otherwise the load could refuse the file for
        // something other than the changed byte.
        std::string img = image_text();
        img[offset] = static_cast<char>(byte);
        write_file(config(), img);
    }

    // Loads with a key ready for a message; true when the message was shown.
    bool load_shows(const std::string& message) {
        platform::reset_screen();
        keys('x');
        shell::load_settings_file();
        // The one queued key is gone if a message waited for it; a load without a message leaves
        // it in the queue.
        const bool waited = platform::headless_keys().empty();
        platform::headless_keys().clear();
        return waited && screen_shows(message);
    }

    void change_many_settings() { engine_test::change_many_settings(shell::job()); }
};

// The fresh job's -1 is saved as the byte 0xFF. Setting 0 in between means that the -1 after the
// load comes from the file, whose byte has to be read as signed.
TEST_F(SettingsTest, FfHandlingMinusOneIsStoredAsFf) {
    shell::save_command();
    EXPECT_EQ(static_cast<std::uint8_t>(read_file(config())[271]), 0xFF);
    engine::set_ff_handling(shell::job(), 0);
    shell::load_settings_file();
    EXPECT_EQ(shell::job().settings.ff_handling, -1);
}

TEST_F(SettingsTest, RefusedFilesLoadTheDefaults) {
    struct Case {
        const char* what;
        std::size_t offset;
        std::uint8_t byte;
        const char* message;
    };
    // Each case spoils a valid image in one place. The colours start at 236: offset 236 is the
    // main text's foreground, and 1 there equals the default background 1, so the text would
    // vanish and the file is refused. Foreground 16 does not fit into four bits, nor background 8
    // into three. Retries are tried too low at 0 and too high at 10.
    const Case cases[] = {
        {"tab columns 3", 235, 3, "Format error in FOLDREX.CFG"},
        {"lines 0", 231, 0, "Format error in FOLDREX.CFG"},
        {"header mode 3", 228, 3, "Format error in FOLDREX.CFG"},
        {"printer class 3", 233, 3, "Format error in FOLDREX.CFG"},
        {"DeskJet flag 2", 338, 2, "Format error in FOLDREX.CFG"},
        {"paper 2", 264, 2, "Format error in FOLDREX.CFG"},
        {"spacing 2", 265, 2, "Format error in FOLDREX.CFG"},
        {"output port 3", 234, 3, "Format error in FOLDREX.CFG"},
        {"retries 0", 258, 0, "Format error in FOLDREX.CFG"},
        {"retries 10", 258, 10, "Format error in FOLDREX.CFG"},
        {"header on blank 2", 229, 2, "Format error in FOLDREX.CFG"},
        {"truncate 2", 230, 2, "Format error in FOLDREX.CFG"},
        {"form feeds 2", 262, 2, "Format error in FOLDREX.CFG"},
        {"first key 2", 263, 2, "Format error in FOLDREX.CFG"},
        {"pause 2", 269, 2, "Format error in FOLDREX.CFG"},
        {"1a 2", 270, 2, "Format error in FOLDREX.CFG"},
        {"ff 2", 271, 2, "Format error in FOLDREX.CFG"},
        {"main text blue on blue", 236 + 0, 1, "Format error in FOLDREX.CFG"},
        {"foreground 16", 236 + 4, 16, "Format error in FOLDREX.CFG"},
        {"background 8", 236 + 13, 8, "Format error in FOLDREX.CFG"},
        {"highlight on info background", 236 + 20, 3, "Format error in FOLDREX.CFG"},
        {"menu highlight on menu background", 236 + 21, 4, "Format error in FOLDREX.CFG"},
        {"version 299", 261, '9', "Old version of FOLDREX.CFG, defaults loaded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::apply_default_settings(shell::job());
        // The version takes three digits at 259 to 261. Changing the last one alone would turn 330
        // into 339, which is not older, so the whole number is replaced by 299.
        if (c.offset == 261) {
            std::string img = image_text();
            img.replace(259, 3, "299");
            write_file(config(), img);
        } else {
            write_config_with(c.offset, c.byte);
        }
        // Done after the file is written, so that the defaults found below must have been put
        // there by the refused load.
        change_many_settings();
        EXPECT_TRUE(load_shows(c.message));
        EXPECT_EQ(shell::job().settings.tab_columns, 8);
        EXPECT_EQ(shell::job().settings.geometry.printer_class, engine::PrinterClass::hp_laser);
        EXPECT_EQ(shell::job().settings.geometry.lines, 55);
        EXPECT_EQ(shell::job().settings.colour_scheme.main.text.background, 1);
    }
}

// Version 300 is the neighbour of the refused 299, and 999 shows that a later version is accepted
// too. Poor page sizes do not refuse the file: 10 columns become 20 and 90 lines become 55.
TEST_F(SettingsTest, AcceptedVersionsAndFittedValues) {
    for (const char* version : {"300", "330", "999"}) {
        std::string img = image_text();
        img.replace(259, 3, version);
        img[232] = 10;  // columns below 20 are raised, not refused
        img[231] = 90;  // more lines than the page holds are fitted
        write_file(config(), img);
        shell::load_settings_file();
        EXPECT_TRUE(platform::headless_keys().empty()) << version;
        EXPECT_EQ(shell::job().settings.geometry.columns, 20) << version;
        EXPECT_EQ(shell::job().settings.geometry.lines, 55) << version;
    }
}

TEST_F(SettingsTest, ShortAndLongFiles) {
    const std::string img = image_text();
    write_file(config(), img.substr(0, 511));
    EXPECT_TRUE(load_shows("Error reading FOLDREX.CFG"));

    // Extra bytes after the image are ignored: the file is 612 bytes long, yet tab size 4 is
    // loaded from byte 235 and no message waits.
    std::string longer = img + std::string(100, '\x07');
    longer[235] = 4;
    write_file(config(), longer);
    EXPECT_FALSE(load_shows("FOLDREX.CFG"));
    EXPECT_EQ(shell::job().settings.tab_columns, 4);

    std::filesystem::remove(config());
    EXPECT_TRUE(load_shows("Can't open FOLDREX.CFG"));
}

// The job keeps its own colour scheme beside the mono one that is active on this display, and the
// save must write the job's. The 14 set here for the information text's foreground lands at 236 +
// 4.
TEST_F(SettingsTest, MonoScreenSavesTheColourScheme) {
    start(platform::DisplayMode::mono80, false);
    shell::job().settings.colour_scheme.information.text.foreground = 14;
    shell::save_command();
    EXPECT_EQ(read_file(config())[236 + 4], 14);
    EXPECT_EQ(read_file(config())[236 + 0], 14) << "not the mono scheme's 15";
}

TEST_F(SettingsTest, ReloadNeedsTheFile) {
    engine::set_tab_columns(shell::job(), 4);
    platform::reset_screen();
    keys('x');
    shell::reload_command();
    EXPECT_TRUE(screen_shows("Can't find FOLDREX.CFG"));
    EXPECT_EQ(shell::job().settings.tab_columns, 4) << "unchanged";

    shell::save_command();
    engine::set_tab_columns(shell::job(), 1);
    shell::reload_command();
    EXPECT_EQ(shell::job().settings.tab_columns, 4);
}

class SaveTest : public shell_test::ShellTest {};

TEST_F(SaveTest, OverwriteQuestionAnswers) {
    write_file(config(), std::string(512, 'o'));
    engine::set_tab_columns(shell::job(), 4);
    keys('n');
    shell::save_command();
    EXPECT_EQ(read_file(config()), std::string(512, 'o'));

    keys('x', 'Y');  // keys other than y and n are ignored
    shell::save_command();
    EXPECT_TRUE(platform::headless_keys().empty());
    EXPECT_EQ(read_file(config()).substr(259, 3), "330");
    EXPECT_EQ(read_file(config())[235], 4);
    EXPECT_FALSE(std::filesystem::exists(config() + ".new"));
}

TEST_F(SaveTest, QuestionWindowText) {
    write_file(config(), std::string(512, 'o'));
    keys('n');
    shell::save_command();
    // The question is gone; ask again and look before answering.
    platform::headless_keys().clear();
    // With no key left the question throws while its box is still drawn, so its rows can be read:
    // the title on 13, the text on 14 and 15.
    try {
        shell::save_command();
    } catch (const platform::NoMoreKeys&) {
    }
    EXPECT_NE(shell_test::row(14).find("FOLDREX.CFG already exists"), std::string::npos);
    EXPECT_NE(shell_test::row(15).find("Overwrite? y or n"), std::string::npos);
    EXPECT_NE(shell_test::row(13).find(" Warning "), std::string::npos);
}

TEST_F(SaveTest, FailedSaveKeepsTheOldFile) {
    write_file(config(), std::string(512, 'o'));
    try {
        keys('y');
        // The 512-byte image breaks off at 100 bytes. The y answers the question; the error
        // message then finds no key and throws, so it stays on the screen. Leaving the try block
        // lifts the limit before the checks run.
        const support::FileSizeLimit full_disk(100);  // the new image cannot be written whole
        shell::save_command();
    } catch (const platform::NoMoreKeys&) {
    }
    EXPECT_TRUE(screen_shows("Error writing FOLDREX.CFG"));
    EXPECT_EQ(read_file(config()), std::string(512, 'o'));
}

TEST_F(SaveTest, LoadRecoloursThePermanentWindows) {
    shell::job().settings.colour_scheme.main.text.foreground = 15;
    shell::job().settings.colour_scheme.main.text.background = 5;
    shell::save_command();
    engine::apply_default_settings(shell::job());
    // An attribute is background * 16 + foreground: the default 14 on 1 gives 0x1E, the loaded 15
    // on 5 gives 0x5F.
    EXPECT_EQ(platform::cell_at(40, 5).attr, 0x1E);
    shell::load_settings_file();
    EXPECT_EQ(platform::cell_at(40, 5).attr, 0x5F);
}

// Runs f in a child process as a user who may not write what the test's
// user made read-only (the tests may run as root, who may write anything);
// its result is the child's exit status.
int as_plain_user(const std::function<int()>& f) {
    const pid_t pid = fork();
    if (pid == 0) {
        // Root drops its groups first and its user id last, because once the user id is changed it
        // may no longer change the groups. Exit status 100 means that this failed, 101 that f
        // threw.
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(100);
        int result = 101;
        try {
            result = f();
        } catch (...) {
        }
        // _exit skips the exit handlers and buffered output copied from the test process. What f
        // changed in memory is lost with the child, while its changes to files remain.
        _exit(result);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class UserSettingsTest : public SaveTest {
protected:
    // The user's own settings folder below home, which anyone may write.
    void use_home(const std::string& home) {
        std::filesystem::create_directories(home);
        chmod(home.c_str(), 0777);
        config_home.emplace("XDG_CONFIG_HOME", home + "/config");
        engine::set_config_folder(shell::job().config, dir);
    }
    std::string user_file(const std::string& home) const { return home + "/config/foldrex/foldrex.cfg"; }
    void TearDown() override {
        // A case may leave the folder read-only, and its contents could then not be removed.
        chmod(dir.c_str(), 0700);
        SaveTest::TearDown();
    }
};

// Which file Save writes, and what it says, for a program folder that may or
// may not be written and a user who has or may make a folder of their own.
TEST_F(UserSettingsTest, SaveWritesTheProgramsFileOrTheUsersOwn) {
    const std::string old(512, 'o');
    struct Case {
        const char* what;
        bool program_writable, program_file, user_file, home_possible;
        bool asks;            // "FOLDREX.CFG already exists": the file to be written does
        const char* written;  // "program", "user" or "" for neither
        const char* message;
    };
    // The user's file, once there, is chosen even when the program folder is writable. Without it
    // a writable program folder gets the file, and a read-only one sends the save to the user's
    // folder. With neither possible the message depends on the old file: present, it can't be
    // deleted; absent, none can be created.
    const Case cases[] = {
        {"portable copy", true, false, false, true, false, "program", ""},
        {"portable copy with a file", true, true, false, true, true, "program", ""},
        {"user's file there", true, true, true, true, true, "user", ""},
        {"installed, first save", false, true, false, true, false, "user", ""},
        {"installed, later save", false, false, true, true, true, "user", ""},
        {"read-only copy, no home", false, true, false, false, true, "", "Can't delete old FOLDREX.CFG"},
        {"read-only, no file, no home", false, false, false, false, false, "", "Can't create FOLDREX.CFG"},
    };
    int n = 0;
    for (const Case& c : cases) {
        chmod(dir.c_str(), 0700);
        const std::string home = dir + "/home" + std::to_string(n++);
        if (c.home_possible) {
            use_home(home);
        } else {
            // The user's folder would lie in the program's folder, which is
            // read-only then.
            config_home.emplace("XDG_CONFIG_HOME", home + "/config");
            engine::set_config_folder(shell::job().config, dir);
        }
        std::filesystem::remove(config());
        if (c.program_file) {
            write_file(config(), old);
            chmod(config().c_str(), 0666);  // the user's to write, as their own copy is
        }
        if (c.user_file) {
            std::filesystem::create_directories(home + "/config/foldrex");
            chmod((home + "/config").c_str(), 0777);
            chmod((home + "/config/foldrex").c_str(), 0777);
            write_file(user_file(home), old);
            chmod(user_file(home).c_str(), 0666);
        }
        // Last of the file preparations, since a read-only folder would stop the test from placing
        // its own files there.
        chmod(dir.c_str(), c.program_writable ? 0777 : 0555);
        engine::set_tab_columns(shell::job(), 4);

        // Status 0 is the expected outcome, 1 a wrong message or an unexpected wait for a key, 2 a
        // save that finished where a message was due, 3 an answer that no question took. The
        // screen is read inside the child because the parent's copy does not change.
        const int shown = as_plain_user([&] {
            if (c.asks) keys('y');  // a message then waits for a key that is not there
            try {
                shell::save_command();
            } catch (const platform::NoMoreKeys&) {
                return *c.message && screen_shows(c.message) ? 0 : 1;
            }
            if (*c.message) return 2;
            return platform::headless_keys().empty() ? 0 : 3;
        });
        EXPECT_EQ(shown, 0) << c.what;
        const std::string program_now = read_file(config());
        const std::string user_now = read_file(user_file(home));
        // A new image has the full 512 bytes and tab size 4 at byte 235, where the old file has
        // the letter o.
        const bool program_written = program_now.size() == 512 && program_now[235] == 4;
        const bool user_written = user_now.size() == 512 && user_now[235] == 4;
        EXPECT_EQ(program_written, std::string(c.written) == "program") << c.what;
        EXPECT_EQ(user_written, std::string(c.written) == "user") << c.what;
        if (c.program_file && !program_written) {
            EXPECT_EQ(program_now, old) << c.what;
        }
        if (!c.user_file && !user_written) {
            EXPECT_FALSE(std::filesystem::exists(home + "/config")) << c.what << ": no folder made";
        }
    }
}

// Start-up and Reload read the user's file when there is one, and Save
// keeps to it; another program finds the same file.
TEST_F(UserSettingsTest, TheUsersFileOnceThereIsReadAndWritten) {
    const std::string home = dir + "/home";
    use_home(home);
    write_file(config(), image_text());  // tabs 8
    EXPECT_EQ(engine::find_config_file(dir), config());
    engine::set_tab_columns(shell::job(), 4);
    std::filesystem::create_directories(home + "/config/foldrex");
    write_file(user_file(home), image_text());

    engine::set_tab_columns(shell::job(), 1);
    // The user's file appeared after the configuration folder was set, so the reload has to look
    // for it again; from then on config_path names it and Save writes there.
    shell::reload_command();
    EXPECT_EQ(shell::job().settings.tab_columns, 4);
    EXPECT_EQ(engine::config_path(shell::job().config), user_file(home));
    EXPECT_EQ(engine::find_config_file(dir), user_file(home));

    engine::set_tab_columns(shell::job(), 1);
    keys('y');
    shell::save_command();
    EXPECT_TRUE(platform::headless_keys().empty()) << "asked about the user's file";
    EXPECT_EQ(read_file(user_file(home))[235], 1);
    EXPECT_EQ(read_file(config())[235], 8) << "the program's file is left alone";
}

}  // namespace
