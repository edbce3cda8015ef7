/*
 * Runs the main menu on scripted keys and checks settings, files and screen text, then does the
 * same for the command that starts an outside interpreter. The helper run_to_end turns the two
 * ways a run can stop into a bool: true when the menu was quit, false when the keys ran out and
 * the screen shows what the program was waiting on. Scripts queue a title, then an item letter,
 * and finish with quit_keys when the run should return. Job, key queue and windows carry over
 * between runs within a test, so the loops reset what the next case depends on.
 */
#include "support/environment.h"
#include "shell/main_menu.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "shell/dos_shell.h"
#include "shell/shell_fixture.h"

namespace {

using platform::keys::alt_letter;
using platform::keys::enter;
using platform::keys::esc;
using shell_test::read_file;
using shell_test::row;
using shell_test::screen_shows;
using shell_test::write_file;

class MainMenuTest : public shell_test::ShellTest {
protected:
    // Leaves the menu from any title: File, then Quit.
    void quit_keys() { keys(alt_letter('F'), 'Q'); }

    // Runs the menu on the scripted keys; false when it asked for more keys.
    bool run_to_end() {
        try {
            shell::run_main_menu();
            return true;
        } catch (const platform::NoMoreKeys&) {
            return false;
        }
    }

    // A short document, analysed through File, Analyse.
    void analyse_document() {
        write_file("doc.txt", "one\r\ntwo\r\nthree\r\n");
        shell::job().document.name = "doc.txt";
        keys('A');
        quit_keys();
        // A failed ASSERT in a helper leaves just the helper, not the calling test, so the test
        // would go on from its next line.
        ASSERT_TRUE(run_to_end());
        ASSERT_TRUE(shell::job().document.analysis.analysed);
    }
};

TEST_F(MainMenuTest, QuitEndsAtOnceAndEscAsksFirst) {
    // Quit takes no further key.
    keys('Q', 'x');
    ASSERT_TRUE(run_to_end());
    // Had Quit asked a question, x would have been consumed as the answer; it must still be
    // queued. It is then removed, or the next run would read it.
    ASSERT_EQ(platform::headless_keys().size(), 1u);
    platform::headless_keys().clear();

    // Esc waits on the question.
    keys(esc);
    EXPECT_FALSE(run_to_end());
    EXPECT_TRUE(screen_shows("Are you sure you want to quit? y or n"));
    EXPECT_TRUE(screen_shows(" ESC from main menu quits 'foldrex' "));

    // N opens the bar afresh on File: from Options, Q would choose nothing.
    keys(alt_letter('O'), esc, 'n', 'Q');
    EXPECT_TRUE(run_to_end());
    keys(esc, 'y');
    EXPECT_TRUE(run_to_end());
    EXPECT_TRUE(platform::headless_keys().empty());
}

TEST_F(MainMenuTest, BarAndDropDownsShowTheirTexts) {
    // The menu colours of the scheme, each its own value.
    auto& scheme = shell::job().settings.colour_scheme;
    // Distinct values make a mix-up of two colours visible. An attribute is background times 16
    // plus foreground: border 5 * 16 + 13 = 93, hot letter 1 * 16 + 10 = 26, other text 27.
    scheme.menu.text.foreground = 11, scheme.menu.text.background = 1, scheme.menu.border.foreground = 13, scheme.menu.border.background = 5, scheme.menu_highlight = 10;
    keys(alt_letter('U'));
    EXPECT_FALSE(run_to_end());
    // Bar frame from column 3 of row 2; "File" then "Preview", whose hot P
    // is in the highlight colour and its other letters in the menu text.
    EXPECT_EQ(platform::cell_at(3, 2).ch, 0xDA);
    EXPECT_EQ(platform::cell_at(3, 2).attr, 5 * 16 + 13);
    // Frame at column 3, two blanks, File in 6 to 9 and two more blanks put the P in column 12.
    EXPECT_EQ(platform::cell_at(12, 3).ch, 'P');
    EXPECT_EQ(platform::cell_at(12, 3).attr, 1 * 16 + 10);
    EXPECT_EQ(platform::cell_at(13, 3).attr, 1 * 16 + 11);
    EXPECT_NE(row(3).find("File  Preview  Select  Page  Printer  Options  EOF  Config  Util  Help"),
              std::string::npos)
        << row(3);
    // Padded to one length, so the frame closes in one column.
    const char* util[] = {"Browse file            \xB3", "Print file unformatted \xB3",
                          "DOS shell              \xB3"};
    for (int i = 0; i < 3; ++i) EXPECT_NE(row(5 + i).find(util[i]), std::string::npos) << row(5 + i);

    platform::headless_keys().clear();
    keys(alt_letter('E'));
    EXPECT_FALSE(run_to_end());
    EXPECT_NE(row(6).find("0x1a = \x1a    "), std::string::npos) << row(6);
}

// A change of title shows the new title selected, and the status refresh
// before the next key leaves the status window in its own colours.
TEST_F(MainMenuTest, TitleChangesShowTheNewTitleAndKeepTheStatusColours) {
    using platform::keys::down;
    using platform::keys::left;
    using platform::keys::right;
    struct Case {
        std::vector<std::uint16_t> keys;
        const char* selected;
    };
    // Left from File wraps round to Help. Right, right, left goes File, Preview, Select, Preview.
    // Down moves within the drop-down, so Config stays selected.
    const Case cases[] = {
        {{}, "File"},
        {{right}, "Preview"},
        {{left}, "Help"},
        {{alt_letter('H')}, "Help"},
        {{alt_letter('S'), right}, "Page"},
        {{right, right, left}, "Preview"},
        {{alt_letter('C'), down}, "Config"},
    };
    for (const Case& c : cases) {
        for (const std::uint16_t k : c.keys) keys(k);
        EXPECT_FALSE(run_to_end());
        EXPECT_EQ(shell_test::selected_bar_text(), c.selected) << c.selected;
        EXPECT_EQ(shell_test::status_cell_off_colour(), "") << c.selected;
        platform::headless_keys().clear();
        tui::release_windows();
        open_windows();
    }
}

// Each setter item, by its hot letter, from a state it must change.
TEST_F(MainMenuTest, HotLettersChooseTheirSettings) {
    struct Case {
        char title;
        char item;
        // Moves the setting away from the value the item will set; it is empty where the default
        // already differs. Lambdas without captures convert to these plain function pointers.
        void (*prepare)();
        bool (*changed)();
    };
    // Alt+A opens Page and Alt+R opens Printer, since Alt+P belongs to Preview. H and D choose the
    // same printer class, so the DeskJet flag is what tells them apart. The form feed items s, n
    // and f store 1, 0 and -1, and of these f alone needs a prepared start.
    const Case cases[] = {
        {'a', 'A', [] { engine::set_paper(shell::job(), 1); }, [] { return shell::job().settings.geometry.paper == 0; }},
        {'a', 'u', [] {}, [] { return shell::job().settings.geometry.paper == 1; }},
        {'r', 'H', [] { engine::set_printer(shell::job(), 1, 0); },
         [] { return shell::job().settings.geometry.printer_class == engine::PrinterClass::hp_laser && shell::job().settings.geometry.deskjet_flag == 0; }},
        {'r', 'D', [] {},
         [] { return shell::job().settings.geometry.printer_class == engine::PrinterClass::hp_laser && shell::job().settings.geometry.deskjet_flag == 1; }},
        {'r', '9', [] {}, [] { return shell::job().settings.geometry.printer_class == engine::PrinterClass::epson_9_pin; }},
        {'r', '4', [] {}, [] { return shell::job().settings.geometry.printer_class == engine::PrinterClass::epson_24_pin; }},
        {'r', '2', [] {}, [] { return shell::job().settings.output_port == engine::OutputPort::lpt2; }},
        {'r', '1', [] { engine::set_output_port(shell::job(), 1); }, [] { return shell::job().settings.output_port == engine::OutputPort::lpt1; }},
        {'O', 'I', [] {}, [] { return shell::job().settings.act_on_form_feeds == 0; }},
        {'O', 'A', [] { engine::set_act_on_form_feeds(shell::job(), 0); },
         [] { return shell::job().settings.act_on_form_feeds == 1; }},
        {'O', 'W', [] {}, [] { return shell::job().settings.truncate_long_lines == 0; }},
        {'O', 'r', [] { engine::set_truncate_long_lines(shell::job(), 0); },
         [] { return shell::job().settings.truncate_long_lines == 1; }},
        {'O', 'H', [] {}, [] { return shell::job().settings.header_on_blank_pages == 1; }},
        {'O', 'N', [] { engine::set_header_on_blank_pages(shell::job(), 1); },
         [] { return shell::job().settings.header_on_blank_pages == 0; }},
        {'E', 'a', [] {}, [] { return shell::job().settings.eof_at_1a == 0; }},
        {'E', '1', [] { engine::set_eof_at_1a(shell::job(), 0); }, [] { return shell::job().settings.eof_at_1a == 1; }},
        {'E', 's', [] {}, [] { return shell::job().settings.ff_handling == 1; }},
        {'E', 'n', [] {}, [] { return shell::job().settings.ff_handling == 0; }},
        {'E', 'f', [] { engine::set_ff_handling(shell::job(), 0); }, [] { return shell::job().settings.ff_handling == -1; }},
        {'C', '1', [] {}, [] { return shell::job().settings.first_key_delete == 0; }},
        {'C', 'd', [] { engine::set_first_key_delete(shell::job(), 0); },
         [] { return shell::job().settings.first_key_delete == 1; }},
        {'C', 'P', [] {}, [] { return shell::job().settings.pause_between_sheets == 1; }},
        {'C', 'N', [] { engine::set_pause_between_sheets(shell::job(), 1); },
         [] { return shell::job().settings.pause_between_sheets == 0; }},
    };
    for (const Case& c : cases) {
        engine::apply_default_settings(shell::job());
        c.prepare();
        // Without this, a case whose setting already had the wanted value would pass even if the
        // letter did nothing. It is an ASSERT, so one bad case ends the whole test.
        ASSERT_FALSE(c.changed()) << c.title << ' ' << c.item;
        keys(alt_letter(c.title), c.item);
        quit_keys();
        EXPECT_TRUE(run_to_end()) << c.title << ' ' << c.item;
        EXPECT_TRUE(c.changed()) << c.title << ' ' << c.item;
        platform::headless_keys().clear();
    }
}

TEST_F(MainMenuTest, OnlyItemsThatShapeThePagesDiscardTheAnalysis) {
    struct Case {
        char title;
        char item;
        bool discards;
    };
    // W and r set the same option, to 0 and 1, yet r is expected to keep the analysis. In the
    // Printer menu the DeskJet item discards it while the port item does not.
    const Case cases[] = {
        {'O', 'W', true},  {'O', 'I', true},  {'E', 's', true}, {'E', 'a', true},
        {'r', 'D', true},  {'a', 'U', true},  {'O', 'H', false}, {'O', 'r', false},
        {'r', '2', false}, {'C', 'P', false}, {'C', '1', false}, {'E', 'f', false},
    };
    for (const Case& c : cases) {
        engine::apply_default_settings(shell::job());
        // Analysing comes after the defaults are applied, so that the item under test is what
        // discards the result, and it is repeated because the case before may have discarded its
        // own.
        analyse_document();
        keys(alt_letter(c.title), c.item);
        // The status window is redrawn before the next key.
        EXPECT_FALSE(run_to_end());
        // The text on the screen and the mark in the job are checked apart, since a status window
        // that was not redrawn would hide a discarded analysis.
        EXPECT_EQ(screen_shows("Not analysed"), c.discards) << c.title << ' ' << c.item;
        EXPECT_EQ(shell::job().document.analysis.analysed == 0, c.discards) << c.title << ' ' << c.item;
        platform::headless_keys().clear();
    }
}

// Each command item reaches its own command: the screen it waits on.
TEST_F(MainMenuTest, CommandItemsOpenTheirCommands) {
    std::string text;
    // At 55 lines a page, 250 lines fill four pages and put 30 lines on a fifth, which is why the
    // last page previews as page 5.
    for (int i = 1; i <= 250; ++i) text += "Line " + std::to_string(i) + "\r\n";
    struct Case {
        char title;  // 0: File, where the bar opens
        const char* keys;
        const char* shown;
    };
    // A letter's meaning depends on its title: P prints from File, while Alt+P opens Preview and P
    // under Help shows another text. In the Browse case the carriage return accepts the file name
    // already offered, so the browser opens on doc.txt.
    const Case cases[] = {
        {0, "E", " Enter filename "},
        {0, "t", " Enter title line "},
        {0, "P", "Please ready the printer."},
        {'P', "F", " Preview page 1, sheet 1,"},
        {'P', "L", " Preview page 5, sheet 2,"},
        {'P', "S", " Set preview page "},
        {'S', "O", " Single sheet "},
        {'S', "G", " First sheet of group "},
        {'a', "L", "Control  Quick  Format  Custom"},
        {'r', "F", " Output filename "},
        {'O', "T", " Set tab columns "},
        {'C', "c", "Exit  Main  Information  Menu  Warning  Help"},
        {'C', "t", " Printer retries "},
        {'U', "B\r", "Browse lines 1-23 of 250,"},
        {'H', "H", "Foldrex prints a text file as a booklet."},
        {'H', "P", "You can use 'Foldrex' to print its own documentation."},
    };
    for (const Case& c : cases) {
        write_file("doc.txt", text);
        shell::job().document.name = "doc.txt";
        if (c.title) keys(alt_letter(c.title));
        platform::headless_push_text(c.keys);
        EXPECT_FALSE(run_to_end()) << c.keys;
        EXPECT_TRUE(screen_shows(c.shown)) << c.keys << ": " << c.shown;
        // Start again from the two permanent windows, the document closed.
        engine::close_document(shell::job().document);
        platform::headless_keys().clear();
        tui::release_windows();
        open_windows();
    }
}

TEST_F(MainMenuTest, AnalyseSelectAndConfigurationItemsActAtOnce) {
    analyse_document();
    EXPECT_TRUE(screen_shows("1 page, 1 sheet"));
    // No further key follows the item, so the status text must already be up to date when the menu
    // asks for one. The same holds for S and B below.
    keys(alt_letter('S'), 'F');
    EXPECT_FALSE(run_to_end());
    EXPECT_TRUE(screen_shows("All sheets first side only selected"));
    keys(alt_letter('S'), 'S');
    EXPECT_FALSE(run_to_end());
    EXPECT_TRUE(screen_shows("All sheets second side only selected"));
    keys(alt_letter('S'), 'B');
    EXPECT_FALSE(run_to_end());
    EXPECT_TRUE(screen_shows("All sheets both sides selected"));
    platform::headless_keys().clear();

    // Save writes the file; Reload brings its values back.
    keys(alt_letter('C'), 'S', alt_letter('O'), 'W', alt_letter('C'), 'l');
    quit_keys();
    ASSERT_TRUE(run_to_end());
    EXPECT_EQ(read_file(config()).size(), engine::config_size);
    EXPECT_EQ(shell::job().settings.truncate_long_lines, 1);
}

TEST_F(MainMenuTest, PrintFileUnformattedSendsTheFileToThePort) {
    // A port is a device that exists already: an empty file stands in.
    write_file(dir + "/lpt1.out", "");
    const support::ScopedEnv lpt1("LPT1", dir + "/lpt1.out");
    write_file("doc.txt", "first line\r\nlast line\r\n");
    shell::job().document.name = "doc.txt";
    keys(alt_letter('U'), 'P', enter);
    // The print polls for Esc: the way out is typed only at the menu.
    platform::headless_push_later();
    quit_keys();
    EXPECT_TRUE(run_to_end());
    EXPECT_NE(read_file(dir + "/lpt1.out").find("last line"), std::string::npos);
}

TEST_F(MainMenuTest, LptAfterFilesKeepsTheFileName) {
    keys(alt_letter('R'), 'F');
    platform::headless_push_text("booklet");
    // The Printer menu is still pulled down after the name is entered, so 1 picks LPT1 without a
    // title key.
    keys(enter, '1');
    quit_keys();
    ASSERT_TRUE(run_to_end());
    EXPECT_EQ(shell::job().settings.output_port, engine::OutputPort::lpt1);
    EXPECT_EQ(shell::job().settings.output_file_name, "booklet");

    // Back to files: the name is offered again and Enter takes it.
    keys(alt_letter('R'), 'F', enter);
    quit_keys();
    ASSERT_TRUE(run_to_end());
    EXPECT_EQ(shell::job().settings.output_port, engine::OutputPort::files);
    EXPECT_EQ(shell::job().settings.output_file_name, "booklet");
}

TEST_F(MainMenuTest, ColoursAreRefusedInMonoMode) {
    // In colour the same two keys open the colour menu, as the test of the command items shows, so
    // the mode has to be switched before the menu runs.
    start(platform::DisplayMode::mono80, true);
    keys(alt_letter('C'), 'c');
    EXPECT_FALSE(run_to_end());
    EXPECT_TRUE(screen_shows("Sorry, you can't use this option in mono mode"));
}

TEST(CommandInterpreter, ComspecElseShell) {
    const support::ScopedEnv comspec("COMSPEC", std::nullopt), shell_var("SHELL", std::nullopt);
    struct Case {
        const char* comspec;
        const char* shell;
        const char* expected;
    };
    // An empty COMSPEC counts as unset and gives way to SHELL; with neither there is an empty
    // result rather than a built-in default.
    const Case cases[] = {
        {"/bin/comspec", "/bin/shell", "/bin/comspec"},
        {nullptr, "/bin/shell", "/bin/shell"},
        {"", "/bin/shell", "/bin/shell"},
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        // A null pointer stands for an unset variable and must go to unsetenv, as setenv needs a
        // string; the empty string is a variable that is set but has no content. The 1 lets setenv
        // replace the value of the case before.
        if (c.comspec) setenv("COMSPEC", c.comspec, 1); else unsetenv("COMSPEC");
        if (c.shell) setenv("SHELL", c.shell, 1); else unsetenv("SHELL");
        EXPECT_EQ(shell::command_interpreter(), c.expected);
    }
}

class DosShellTest : public MainMenuTest {
protected:
    // Members last as long as the fixture, which GoogleTest builds anew for each test, so they
    // span the setenv calls made in the test bodies.
    const support::ScopedEnv comspec{"COMSPEC", std::nullopt}, shell_var{"SHELL", std::nullopt};
};

TEST_F(DosShellTest, WithoutAnInterpreterSaysSo) {
    unsetenv("COMSPEC");
    unsetenv("SHELL");
    keys(alt_letter('U'), 'D');
    EXPECT_FALSE(run_to_end());
    EXPECT_TRUE(screen_shows("Can't get COMSPEC"));
}

// COMSPEC set, but to nothing that runs: the message says which.
TEST_F(DosShellTest, AnInterpreterThatCannotRunIsNamed) {
    write_file(dir + "/plain", "not a program");
    // One path has no file and the other has a file that is not a program; the two messages keep
    // these failures apart.
    const std::pair<std::string, std::string> cases[] = {
        {dir + "/missing", "Can't find COMSPEC program " + dir + "/missing"},
        {dir + "/plain", "Can't start COMSPEC program " + dir + "/plain"},
    };
    for (const auto& [program, message] : cases) {
        setenv("COMSPEC", program.c_str(), 1);
        EXPECT_THROW(shell::dos_shell(), platform::NoMoreKeys);
        EXPECT_TRUE(screen_shows(message)) << program;
        back_to_status();
    }
}

TEST_F(DosShellTest, RunsTheInterpreterAndComesBackAsBefore) {
    analyse_document();
    // A blank in the interpreter's path must not split it.
    const std::string program = dir + "/my shell";
    // The script records its working directory, then changes to the root. That change belongs to
    // the child process, and the checks below confirm that our own directory is still the old one.
    write_file(program, "#!/bin/sh\npwd > \"" + dir + "/ran\"\ncd /\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    setenv("COMSPEC", program.c_str(), 1);
    // Slot 0 stays unused so that the index is the screen row, 1 to 25.
    std::string before[26];
    for (int r = 1; r <= 25; ++r) before[r] = row(r);
    const auto started_in = std::filesystem::current_path();

    shell::dos_shell();
    // The pwd command ends its output with a newline. Equality shows that the interpreter ran and
    // was started in our current directory.
    EXPECT_EQ(read_file(dir + "/ran"), started_in.string() + "\n");
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(row(r), before[r]) << "row " << r;
    EXPECT_EQ(tui::top_window(), shell::status_window);
    EXPECT_FALSE(platform::user_screen_shown());
    EXPECT_EQ(std::filesystem::current_path(), started_in);
    EXPECT_EQ(shell::job().document.name, "doc.txt");
    EXPECT_TRUE(shell::job().document.analysis.analysed);

    // Through the menu as well.
    std::filesystem::remove(dir + "/ran");
    keys(alt_letter('U'), 'D');
    quit_keys();
    ASSERT_TRUE(run_to_end());
    EXPECT_TRUE(std::filesystem::exists(dir + "/ran"));
}

// A directory that the shell's user gives a sibling which takes its short
// name must still be the one we come back to.
TEST_F(DosShellTest, ComesBackToTheSameDirectoryWhenItsShortNameMoves) {
    std::filesystem::create_directory(dir + "/long directory name");
    ASSERT_EQ(platform::dos::change_directory("long directory name"), 0);
    const std::string program = dir + "/shell";
    // The sibling's name shares the letters that make up LONGDI, so both directories shorten to
    // the same stem and differ in the number alone.
    write_file(program, "#!/bin/sh\nmkdir \"" + dir + "/long directory aaa\"\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    setenv("COMSPEC", program.c_str(), 1);

    shell::dos_shell();
    EXPECT_EQ(std::filesystem::current_path(), dir + "/long directory name");
    // This confirms that the short name really did move, to number 2; had it stayed the same, the
    // check above would say nothing about this case.
    EXPECT_EQ(platform::dos::current_full_directory(), "C:\\LONGDI~2");
}

}  // namespace
