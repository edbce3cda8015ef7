/*
 * Scripted key presses drive the message boxes, the number field, the tab column dialog and the
 * file name dialog on a headless screen, and the tests then read the screen cells and the job. The
 * keys are queued before the call. When the queue runs dry while a dialog waits,
 * platform::NoMoreKeys comes out of it and its windows stay open, so a test can look at them and
 * then has to close them itself. A dialog that ends normally removes its own windows, which leaves
 * the status window on top again.
 */
#include "shell/dialogs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "shell/shell_fixture.h"

namespace {

using platform::keys::backspace;
using platform::keys::down;
using platform::keys::enter;
using platform::keys::esc;
using shell_test::row;
using shell_test::screen_shows;
using shell_test::write_file;

class DialogTest : public shell_test::ShellTest {};

// The box is as wide as its longer line plus a blank and a border on each side. Ten characters are
// shorter than the 23 of the prompt, so that box takes 23 + 4 = 27 columns, 26 to 52; forty
// characters take 44, columns 18 to 61.
TEST_F(DialogTest, ErrorBoxIsCentredAndWaitsForAKey) {
    struct Case {
        std::string message;
        int left, right, message_col;
    };
    for (const Case& c : {Case{"0123456789", 26, 52, 34},
                          Case{std::string(40, 'm'), 18, 61, 20}}) {
        EXPECT_THROW(shell::show_error(c.message), platform::NoMoreKeys);
        EXPECT_EQ(platform::cell_at(c.left, 11).ch, 0xC9) << c.left;
        EXPECT_EQ(platform::cell_at(c.right, 14).ch, 0xBC) << c.right;
        EXPECT_NE(row(11).find(" Error "), std::string::npos);
        // find counts from 0 and screen columns count from 1, hence the - 1.
        EXPECT_EQ(row(12).find(c.message), static_cast<std::size_t>(c.message_col - 1));
        EXPECT_NE(row(13).find("Press a key to continue"), std::string::npos);
        // An attribute is background * 16 + foreground, here 4 * 16 + 15.
        EXPECT_EQ(platform::cell_at(c.left + 1, 12).attr, 0x4F) << "warning colours";
        // The exception left the box open, and the next round needs the status window on top
        // again.
        tui::close_window(tui::top_window());
    }
    // The widest box the screen takes: a longer message is cut to fit it.
    EXPECT_THROW(shell::show_error(std::string(80, 'm')), platform::NoMoreKeys);
    EXPECT_EQ(platform::cell_at(1, 11).ch, 0xC9);
    EXPECT_EQ(platform::cell_at(78, 14).ch, 0xBC);
    // 74 characters and the 4 columns around them fill columns 1 to 78. The first check would also
    // pass with a longer text, so the second one shows that there is no 75th character.
    EXPECT_EQ(row(12).find(std::string(74, 'm')), 2u);
    EXPECT_EQ(row(12).find(std::string(75, 'm')), std::string::npos);
    tui::close_window(tui::top_window());

    keys('q');
    // With a key in the queue the call returns, so the box has to take itself down.
    shell::show_error("gone after a key");
    EXPECT_FALSE(screen_shows("gone after a key"));
    EXPECT_EQ(tui::top_window(), shell::status_window);
}

TEST_F(DialogTest, MessageBeforeTheWindowsGoesToTheConsole) {
    // With this flag off there is no box: the message and the prompt are written straight to the
    // screen, one under the other.
    shell::windows_active = false;
    platform::reset_screen();
    keys('k');
    shell::show_message("Can't open FOLDREX.CFG");
    // The empty queue proves that the message waited for a key and took it.
    EXPECT_TRUE(platform::headless_keys().empty());
    EXPECT_EQ(row(2).substr(0, 22), "Can't open FOLDREX.CFG");
    EXPECT_EQ(row(3).substr(0, 24), "Press a key to continue ");
    EXPECT_EQ(platform::where_y(), 4) << "one more line end after the key";
}

TEST_F(DialogTest, NumberEntry) {
    // The border stands at column 20 and row 5, so column 5, row 1 of the interior is cell 25, 6
    // of the screen.
    const int h = tui::open_window(20, 5, 60, 8, 15, 3, 1, 15, 3, "");
    std::int16_t value = 7;
    EXPECT_THROW(shell::enter_number(5, 1, value, 2), platform::NoMoreKeys);
    EXPECT_EQ(platform::cell_at(25, 6).ch, '7');

    value = 7;
    keys('1', '2', enter);  // the first key replaces the default
    EXPECT_EQ(shell::enter_number(5, 1, value, 2), enter);
    EXPECT_EQ(value, 12);

    // The error box takes the x. The 3 then replaces the rejected 1a instead of being added to it,
    // and Down ends the entry just as Enter does.
    keys('1', 'a', enter, 'x', '3', down);  // error, then a fresh first key
    EXPECT_EQ(shell::enter_number(5, 1, value, 2), down);
    EXPECT_EQ(value, 3);

    // Esc drops the 5 already typed and leaves the caller's value alone.
    keys('5', esc);
    EXPECT_EQ(shell::enter_number(5, 1, value, 2), esc);
    EXPECT_EQ(value, 3);

    keys(backspace, enter);
    EXPECT_EQ(shell::enter_number(5, 1, value, 2), enter);
    EXPECT_EQ(value, 0) << "an empty field is 0";

    value = 123;  // does not fit two digits: no key is read
    // The queue is empty at this point, so an attempt to read a key would throw instead of
    // returning esc.
    EXPECT_EQ(shell::enter_number(5, 1, value, 2), esc);
    EXPECT_EQ(value, 123);

    value = 0;
    // The six digits fit the field but not the value, which stops at the 16-bit maximum. Keeping
    // just the low 16 bits of 999999 would give 16959.
    keys('9', '9', '9', '9', '9', '9', enter);  // more than 16 bits hold
    shell::enter_number(5, 1, value, 6);
    EXPECT_EQ(value, 32767);
    tui::close_window(static_cast<std::int16_t>(h));
}

TEST_F(DialogTest, InvalidNumberIsShownAndCorrectable) {
    // With this setting off the first key is added to the default instead of replacing it, so x
    // turns 4 into 4x.
    shell::job().settings.first_key_delete = 0;
    std::int16_t value = 4;
    keys('x', enter);
    EXPECT_THROW(shell::enter_number(5, 1, value, 2), platform::NoMoreKeys);
    EXPECT_TRUE(screen_shows("Invalid number"));
    tui::close_window(tui::top_window());

    // The k closes the error box, backspace takes off the x and the 2 makes 42.
    keys('x', enter, 'k', backspace, '2', enter);  // the field still holds "4x"
    EXPECT_EQ(shell::enter_number(5, 1, value, 2), enter);
    EXPECT_EQ(value, 42);
}

TEST_F(DialogTest, TabColumnsDialog) {
    // Marked as analysed so that the checks below can tell which entries discard the analysis: a
    // changed width does, the same width or Esc does not.
    shell::job().document.analysis.analysed = 1;
    keys(backspace, enter);  // empty gives 0
    EXPECT_THROW(shell::set_tab_columns(), platform::NoMoreKeys);
    EXPECT_TRUE(screen_shows("Invalid tab columns"));
    EXPECT_TRUE(screen_shows(" Set tab columns "));
    platform::headless_keys().clear();
    // Two windows are open, the error box above the dialog.
    tui::close_window(tui::top_window());
    tui::close_window(tui::top_window());

    keys('8', enter);
    shell::set_tab_columns();
    EXPECT_EQ(shell::job().document.analysis.analysed, 1) << "unchanged value";
    keys('1', '2', enter);
    shell::set_tab_columns();
    EXPECT_EQ(shell::job().settings.tab_columns, 12);
    EXPECT_EQ(shell::job().document.analysis.analysed, 0);
    keys('3', esc);
    shell::set_tab_columns();
    EXPECT_EQ(shell::job().settings.tab_columns, 12);
    EXPECT_EQ(tui::top_window(), shell::status_window);
}

TEST(TrimTrailingBlanks, OnlyTrailingSpacesGo) {
    struct Case {
        const char* in;
        const char* out;
    };
    // The tab case shows that a space is the one character that counts as a blank here.
    for (Case c : {Case{"", ""}, Case{"   ", ""}, Case{"a b  ", "a b"}, Case{" a", " a"},
                   Case{"a\t", "a\t"}}) {
        // The buffer form needs a writable copy of the literal; the longest case is 5 characters
        // and its end byte.
        char buf[16];
        std::strcpy(buf, c.in);
        EXPECT_STREQ(shell::trim_trailing_blanks(buf), c.out);
        std::string s = c.in;
        EXPECT_EQ(shell::trim_trailing_blanks(s), c.out);
    }
}

class FileEntryTest : public shell_test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        write_file(dir + "/book.txt", "text\r\n");
        write_file(dir + "/notes.doc", "x");
        std::filesystem::create_directory(dir + "/sub");
        write_file(dir + "/sub/inner.txt", "y");
    }
    // The place where the name is typed: 30 columns from screen column 11, one row below the path.
    std::string field() { return row(5).substr(10, 30); }
};

TEST_F(FileEntryTest, ReadableFileBecomesTheDocument) {
    shell::job().document.analysis.analysed = 1;
    // The two spaces at the end must not become part of the name. Accepting a file also clears the
    // analysed flag, since the old analysis describes another text.
    keys('b', 'o', 'o', 'k', '.', 't', 'x', 't', ' ', ' ', enter);
    EXPECT_EQ(shell::enter_file_name(), 1);
    EXPECT_EQ(shell::job().document.name, "book.txt");
    EXPECT_EQ(shell::job().document.analysis.analysed, 0);
    EXPECT_EQ(tui::top_window(), shell::status_window);
}

TEST_F(FileEntryTest, UnknownNameIsInvalidAndEscGivesUp) {
    shell::job().document.name = "book.txt";
    keys('n', 'o', 'p', 'e', enter);
    EXPECT_THROW(shell::enter_file_name(), platform::NoMoreKeys);
    EXPECT_TRUE(screen_shows("Invalid input"));
    EXPECT_TRUE(screen_shows("Path = C:\\"));
    EXPECT_TRUE(screen_shows(" Enter filename "));
    tui::close_window(tui::top_window());
    tui::close_window(tui::top_window());

    // The x closes the error box and Esc the dialog. A rejected name must not replace the document
    // chosen earlier.
    keys('n', 'o', 'p', 'e', enter, 'x', esc);
    EXPECT_EQ(shell::enter_file_name(), 27);
    EXPECT_EQ(shell::job().document.name, "book.txt");
}

// Neither is read: a pipe would wait for a writer, a device never ends.
TEST_F(FileEntryTest, PipeOrDeviceIsInvalidAtOnce) {
    ASSERT_EQ(::mkfifo((dir + "/pipe").c_str(), 0600), 0);
    // The link looks like an ordinary name in the folder, so the check has to follow it to the
    // device.
    std::filesystem::create_symlink("/dev/zero", dir + "/zero");
    for (const char* name : {"pipe", "zero"}) {
        shell::job().document.name = "book.txt";
        platform::headless_push_text(name);
        keys(enter);
        EXPECT_THROW(shell::enter_file_name(), platform::NoMoreKeys) << name;
        EXPECT_TRUE(screen_shows("Invalid input")) << name;
        EXPECT_EQ(shell::job().document.name, "book.txt") << name;
        back_to_status();
    }
}

TEST_F(FileEntryTest, TemplateOpensThePickList) {
    keys('*', '.', 'd', 'o', 'c', enter);
    EXPECT_THROW(shell::enter_file_name(), platform::NoMoreKeys);
    EXPECT_TRUE(screen_shows(" Select file or directory "));
    // SUB does not match *.doc and is listed all the same: the template filters files, not
    // directories.
    EXPECT_TRUE(screen_shows("SUB"));
    EXPECT_TRUE(screen_shows("notes.doc"));
    EXPECT_FALSE(screen_shows("book.txt"));
    back_to_status();

    // SUB is the first entry, notes.doc the second.
    keys('*', '.', 'd', 'o', 'c', enter, platform::keys::right, enter);
    EXPECT_EQ(shell::enter_file_name(), 1);
    EXPECT_EQ(shell::job().document.name, "notes.doc");
}

// A template with a folder lists that folder, and what is chosen there is
// found there: a file becomes the document, a directory is moved into.
TEST_F(FileEntryTest, TemplateWithAFolderListsAndOpensInThatFolder) {
    std::filesystem::create_directories(dir + "/pl/deep");
    write_file(dir + "/pl/f11a.txt", "z");
    write_file(dir + "/pl/other.doc", "z");
    // "..", DEEP, then f11a.txt.
    platform::headless_push_text("pl/f11*.txt");
    keys(enter);
    EXPECT_THROW(shell::enter_file_name(), platform::NoMoreKeys);
    EXPECT_TRUE(screen_shows("DEEP"));
    EXPECT_TRUE(screen_shows("f11a.txt"));
    EXPECT_FALSE(screen_shows("SUB"));
    EXPECT_FALSE(screen_shows("other.doc"));
    back_to_status();

    // Both separators are accepted, and the document name keeps the folder part as it was typed.
    platform::headless_push_text("pl\\f11*.txt");
    keys(enter, platform::keys::right, platform::keys::right, enter);
    EXPECT_EQ(shell::enter_file_name(), 1);
    EXPECT_EQ(shell::job().document.name, "pl\\f11a.txt");

    keys(platform::keys::ctrl_del);
    platform::headless_push_text("pl/*.txt");
    // One step right is DEEP. Choosing a directory moves there and keeps the dialog going, so the
    // call runs out of keys instead of returning.
    keys(enter, platform::keys::right, enter);
    EXPECT_THROW(shell::enter_file_name(), platform::NoMoreKeys);
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(dir) / "pl" / "deep");
    back_to_status();
}

TEST_F(FileEntryTest, DirectoryNameMovesThereAndListsIt) {
    shell::job().document.name = "book.txt";
    keys('s', 'u', 'b', enter);
    EXPECT_THROW(shell::enter_file_name(), platform::NoMoreKeys);
    // The old name was relative to the folder just left and would not be found from the new one.
    EXPECT_EQ(shell::job().document.name, "") << "a directory move clears the document";
    EXPECT_TRUE(screen_shows(".."));
    EXPECT_TRUE(screen_shows("inner.txt"));
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(dir) / "sub");
    back_to_status();

    // The parent entry goes back up and lists that directory at once.
    keys(enter, enter, esc, esc);  // empty field, "..", leave the new list, give up
    EXPECT_EQ(shell::enter_file_name(), 27);
    // With no document named, Esc has nothing to bring back and the move to the parent stays.
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(dir));
}

// A path longer than the line shows its end, the folder the user is in.
TEST_F(FileEntryTest, DeepFolderShowsTheTailOfItsPath) {
    std::string deep = dir;
    std::string dos_path = "C:";
    for (int level = 1; level <= 10; ++level) {
        const std::string name = "LEVEL" + std::to_string(level);
        deep += "/" + name;
        dos_path += "\\" + name;
    }
    std::filesystem::create_directories(deep);
    // The directory is passed without its drive, so the first two characters are dropped.
    ASSERT_EQ(platform::dos::change_directory(dos_path.substr(2)), 0);
    ASSERT_GT(dos_path.size(), 65u);
    EXPECT_THROW(shell::enter_file_name(), platform::NoMoreKeys);
    // The path has 2 + 9 * 7 + 8 = 73 characters. Three dots stand for the first 11, C:\LEVEL1\L,
    // so the cut may fall inside a name and the shown part begins with EVEL2.
    const std::string tail = "Path = ..." + dos_path.substr(dos_path.size() - 62) + " ";
    EXPECT_NE(row(4).find(tail), std::string::npos) << row(4);
    back_to_status();
}

TEST_F(FileEntryTest, DriveLetterSwitchesDrives) {
    std::filesystem::create_directory(dir + "/d");
    write_file(dir + "/d/other.txt", "z");
    setenv("DOS_DRIVES", ("C=" + dir + ";D=" + dir + "/d").c_str(), 1);
    // Makes the new DOS_DRIVES value take effect.
    platform::dos::reload_drive_map();
    keys('d', ':', enter);
    EXPECT_THROW(shell::enter_file_name(), platform::NoMoreKeys);
    // Drives count from 0 for A, so 2 is C and 3 is D.
    EXPECT_EQ(platform::dos::current_drive(), 3);
    EXPECT_TRUE(screen_shows("Path = D:\\ "));
    EXPECT_EQ(field().substr(0, 2), "  ") << "the field is empty again";
    platform::headless_keys().clear();
    tui::close_window(tui::top_window());
    // other.txt lies in the root of D: and not in that of C:, so finding it shows that a plain
    // name follows the new drive.
    keys('o', 't', 'h', 'e', 'r', '.', 't', 'x', 't', enter);
    EXPECT_EQ(shell::enter_file_name(), 1);
    platform::dos::set_current_drive(2);
}

// Esc after a drive switch: a document still named (and its analysis) is
// read where it was chosen, so the drive and directory come back; with no
// document there is nothing to keep and the switch stays.
TEST_F(FileEntryTest, EscAfterADriveSwitchGivesBackThePlaceOfTheDocument) {
    std::filesystem::create_directory(dir + "/d");
    // A different text under the same name, which the document's name could reach if the drive
    // were not given back.
    write_file(dir + "/d/book.txt", "another book\r\n");
    setenv("DOS_DRIVES", ("C=" + dir + ";D=" + dir + "/d").c_str(), 1);
    platform::dos::reload_drive_map();
    // Starting in sub lets the first case tell the old folder from the root of C:.
    ASSERT_EQ(platform::dos::change_directory("sub"), 0);
    struct Case {
        const char* document;
        int drive_after;
        const char* folder_after;
    };
    const Case cases[] = {
        {"..\\book.txt", 2, "/sub"},
        {"", 3, "/d"},
    };
    for (const Case& c : cases) {
        shell::job().document.name = c.document;
        shell::job().document.analysis.analysed = *c.document ? 1 : 0;
        // The drive switch leaves the dialog open with an empty field, and Esc then gives up.
        keys('d', ':', enter, esc);
        EXPECT_EQ(shell::enter_file_name(), 27);
        EXPECT_EQ(platform::dos::current_drive(), c.drive_after) << c.document;
        EXPECT_EQ(std::filesystem::current_path(), dir + c.folder_after) << c.document;
        EXPECT_EQ(shell::job().document.name, c.document);
        // The analysis belongs to the named document, so it is kept together with the name.
        EXPECT_EQ(shell::job().document.analysis.analysed != 0, *c.document != '\0');
        // The second case ends on D:, so C: is made current again.
        platform::dos::set_current_drive(2);
    }
}

}  // namespace
