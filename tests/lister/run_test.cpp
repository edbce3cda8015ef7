// The run of the built kiro: usage screen, search errors, header and summary.
#include <gtest/gtest.h>

#include "fixture.h"
#include "platform/ascii.h"

using namespace kiro_test;

namespace {

// Compared byte for byte, so the blanks at the line ends and the spelling count as well.
const std::string usage_screen =
    "KIRO 4.82\n"
    "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~\n"
    "USAGE: D [d:][path][filename[.ext]] [options]\n"
    "\n"
    "Options:\n"
    "   /n    Sort by Name                        /r   Reset Kiro Options          \n"
    "   /e    Sort by Extention                   /,   \"Kilo-Colour\" Filesizes     \n"
    "   /d    Sort by Date                                                         \n"
    "   /s    Sort by Size                                                         \n"
    "   /f    Include Directories in                                               \n"
    "         sort by name                                                         \n"
    "   /#    Number of columns (2, 3,                                             \n"
    "         4, or 6) (4 default)                                                 \n"
    "   /o    Optimize Output (Fit to                                              \n"
    "         screen)                                                              \n"
    "   /p    Turn off screen pause                                                \n"
    "   /x    List Executable Files                                                \n"
    "   /c    List Compressed Executables                                          \n"
    "   /t    Force Colour Output                                                  \n"
    "\n";

// One unknown option is enough: /p is valid, but /q beside it still brings the screen up. In
// my-file.txt the hyphen starts an option in the middle of the word.
TEST(Run, UnknownOptionsShowTheUsageScreenAndEndWithZero) {
    TempDir dir;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"/?"}, {"my-file.txt"}, {"/p", "/q"}}) {
        Result r = run_kiro(dir.path(), args);
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out, usage_screen);
    }
    // A bad letter in DDEFS shows the screen even without an argument.
    Result r = run_kiro(dir.path(), {}, {"DDEFS=Z"});
    EXPECT_EQ(r.out, usage_screen);
    // Forced colour: white title, grey options, the terminal's background.
    r = run_kiro(dir.path(), {"/t", "/?"});
    // The 29 characters are 7 for the colour, 9 for the title, 4 for the reset, 1 for the newline,
    // then 7 and 1 for the start of the next line.
    EXPECT_EQ(r.out.substr(0, 29), "\x1b[0;97mKIRO 4.82\x1b[0m\n\x1b[0;97m~");
}

TEST(Run, SearchErrorsEndWithTheirNumber) {
    TempDir dir, other;
    make_dir(dir / "work");
    // D maps to a directory that is never made, which reads as a drive not ready (152), while a
    // missing path on the existing C gives 3.
    const std::string drives = "C=" + dir.path() + ";D=" + dir.path() + "/gone;E=" + other.path();
    struct Case {
        std::vector<std::string> args;
        std::string out;
        int code;
    };
    const Case cases[] = {
        {{"nosuch\\"}, "Error: Invalid Path.\n", 3},
        {{"nosuch\\*.txt"}, "Error: Invalid Path.\n", 3},
        {{"c:\\work\\nosuch\\x\\"}, "Error: Invalid Path.\n", 3},
        {{"d:"}, "Error: Drive Not Ready.  Close Door.\n", 152},
        {{"d:\\*.*"}, "Error: Drive Not Ready.  Close Door.\n", 152},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        Result r = run_kiro(dir / "work", c.args, {}, drives);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.code, c.code);
    }
    // An unmapped drive is part of the pattern in the current directory.
    Result r = run_kiro(dir / "work", {"q:"}, {}, drives);
    EXPECT_EQ(r.code, 0);
    // mask_summary() puts fixed text in place of the free space, date and time, which change from
    // run to run.
    EXPECT_EQ(mask_summary(r.out), "KIRO V4.82  Path: C:\\WORK\\Q:\nNo Files Found\n"
                                   "0 files use 0 bytes. # free on C:Unlabeled  YYMM.DD HH:MM\n");
}

TEST(Run, HeaderHostAndVolumeLabel) {
    TempDir dir;
    make_file(dir / "one.txt", 7);
    // The part after the comma is the volume label.
    const std::string drives = "C=" + dir.path() + ",AB.CD";
    Result r = run_kiro(dir.path(), {"/6"}, {"HOSTNAME=box-1"}, drives);
    EXPECT_EQ(mask_summary(r.out),
              "KIRO V4.82  Path: C:\\*.*  Host: BOX-1\n"
              "------------+------------+------------+------------+------------+------------\n"
              "ONE      TXT|            |            |            |            |            \n"
              "------------+------------+------------+------------+------------+------------\n"
              "1 file use 7 bytes. # free on C:AB      CD  YYMM.DD HH:MM\n");
    // The host name is left out when it would reach column 51.
    r = run_kiro(dir.path(), {"/6"}, {"HOSTNAME=" + std::string(26, 'h')}, drives);
    // With the path C:\*.* a host name of 26 letters is dropped whole, not cut, while one of 25
    // still fits.
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "KIRO V4.82  Path: C:\\*.*");
    r = run_kiro(dir.path(), {"/6"}, {"HOSTNAME=" + std::string(25, 'h')}, drives);
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "KIRO V4.82  Path: C:\\*.*  Host: " + std::string(25, 'H'));
    r = run_kiro(dir.path(), {"/6"}, {}, "C=" + dir.path() + ",DATADISK.001");
    EXPECT_NE(r.out.find(" free on C:DATADISK001  "), std::string::npos) << r.out;
}

TEST(Run, HeaderAndSummaryColours) {
    TempDir dir;
    Result r = run_kiro(dir.path(), {"/t"}, {"HOSTNAME=pc"});
    std::string first = r.out.substr(0, r.out.find('\n'));
    // The background is black from the header on.
    EXPECT_EQ(first, "\x1b[0;97;40mKIRO V4.82\x1b[0;37;40m  Path: \x1b[0;91;40mC:\\*.*"
                     "\x1b[0;37;40m  Host: \x1b[0;91;40mPC\x1b[0m");
    // From the second line on, decode_colours() writes the colours as numbers in braces, which
    // keeps the expected text readable.
    EXPECT_EQ(mask_summary(decode_colours(r.out.substr(r.out.find('\n') + 1))),
              "{15}No Files Found\n"
              "{12}0 {15}files use {12}0 {15}bytes. {12}# {15}free on C:{12}Unlabeled  {11}YYMM.DD {9}HH:MM\n");
}

TEST(Run, DdefsGivesDefaultsThatTheCommandLineResets) {
    TempDir dir;
    // The two names are chosen so that the orders differ: by name A.B comes first, by extension
    // B.A.
    make_file(dir / "b.a", 1);
    make_file(dir / "a.b", 2);
    auto first_row = [&](const std::vector<std::string>& args, const std::string& ddefs) {
        std::string out = run_kiro(dir.path(), args, {"DDEFS=" + ddefs}).out;
        // The inner search finds the end of the header, the outer one the end of the rule below
        // it, so row is where the first row of entries begins.
        std::size_t row = out.find('\n', out.find('\n') + 1) + 1;
        return out.substr(row, out.find('\n', row) - row);
    };
    // E: by extension; O: fit to screen gives 2 columns for two entries.
    EXPECT_EQ(first_row({}, "EO"), first_row({"/e", "/o"}, ""));
    EXPECT_EQ(first_row({}, "e o").substr(0, 12), "B        A  ");
    EXPECT_EQ(first_row({"/r"}, "EO").substr(0, 12), "A        B  ");
    // The length tells the column count: 79 characters show that /r has undone O as well as E.
    EXPECT_EQ(first_row({"/r"}, "EO").size(), 79u);  // back to 4 columns
}

}  // namespace

namespace {

TEST(Run, DeepDirectoriesAreListedWhole) {
    TempDir dir;
    std::string deepest = dir.path();
    std::string dos_path = "C:";
    for (int level = 1; level <= 40; ++level) {
        // The leading zero keeps each name at seven characters, short enough to be its own DOS
        // name in upper case. With its separator a level adds eight, so 40 levels and C: make 322
        // characters.
        const std::string name = "level" + std::string(level < 10 ? "0" : "") + std::to_string(level);
        deepest += "/" + name;
        dos_path += "\\" + platform::ascii_upper(name);
    }
    make_dir(deepest);
    make_file(deepest + "/deep.txt", 3);
    // Lies one level up and must not appear in the listing.
    make_file(deepest + "/../up.txt", 4);
    ASSERT_GT(dos_path.size(), 255u);
    // From inside, and named from the root: the path runs past 255
    // characters and the header stays one line.
    for (const auto& [cwd, args] : {std::pair{deepest, std::vector<std::string>{"/6"}},
                                    std::pair{dir.path(), std::vector<std::string>{dos_path, "/6"}}}) {
        // In both rounds C is mapped to the top directory, so the two ways in must give the same
        // header.
        Result r = run_kiro(cwd, args, {}, "C=" + dir.path());
        EXPECT_EQ(r.code, 0);
        const std::string header = r.out.substr(0, r.out.find('\n'));
        EXPECT_EQ(header, "KIRO V4.82  Path: " + dos_path + "\\*.*");
        EXPECT_NE(r.out.find("DEEP     TXT"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("UP       TXT"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("\n3 files use 3 bytes. "), std::string::npos) << r.out;  // ., .. and DEEP.TXT
    }
}

TEST(Run, AWorkingDirectoryLongerThanTheHostTakesAtOnceIsListed) {
    TempDir dir;
    // 45 levels of 90 characters: the path runs past 4,095 characters, the
    // longest the host takes in one call.
    const std::string name = "level_" + std::string(84, 'a');
    // The directory is too deep to be named in one call, so a shell makes and enters it step by
    // step and starts kiro from there.
    std::string cmd = "cd " + shell_quoted(dir.path());
    std::size_t length = dir.path().size();
    // Each level adds 91 characters, the slash included; 45 of them make 4,095, and the path of
    // the temporary directory takes it over the limit.
    for (int level = 0; level < 45; ++level) {
        cmd += " && mkdir " + name + " && cd " + name;
        length += name.size() + 1;
    }
    ASSERT_GT(length, 4095u);
    // The colon with a redirection makes an empty file, hence the 0 bytes below. The exit code is
    // echoed into the output, where the checks read it along with the listing.
    cmd += " && : >deep.txt && : >other.exe && env -u DDEFS TZ=UTC DOS_DRIVES=C=" + shell_quoted(dir.path()) + " " +
           shell_quoted(std::string(SUITE_BUILD_DIR) + "/kiro") + " /p /6 </dev/null; echo \"exit $?\"";
    // bash changes directory a level at a time where the whole path is too long.
    cmd = "bash -c " + shell_quoted(cmd);
    std::string out;
    // If the shell cannot be started, out stays empty and the checks for the listing fail.
    if (std::FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[4096];
        while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        ::pclose(p);
    }
    EXPECT_EQ(out.find("Invalid Path."), std::string::npos) << out;
    EXPECT_NE(out.find("\n.           |..          |DEEP     TXT|OTHER    EXE|"), std::string::npos) << out;
    // The entries . and .. are counted along with the two files.
    EXPECT_NE(out.find("\n4 files use 0 bytes. "), std::string::npos) << out;
    EXPECT_NE(out.find("exit 0\n"), std::string::npos) << out;
}

TEST(Run, TheSummaryIsOneLineWhateverItsLength) {
    TempDir dir;
    make_file(dir / "huge.dat", 5'000'000'000'000LL);
    // The 13 characters before the dot are neither cut nor filled up; just the dot goes.
    Result r = run_kiro(dir.path(), {"/6"}, {"HOSTNAME=pc"}, "C=" + dir.path() + ",VERYLONGLABEL.123");
    EXPECT_EQ(r.code, 0);
    // Skips past the last rule, four of its dashes and the newline being five characters, and
    // compares all that follows, so a second line would be noticed.
    const std::string summary = mask_summary(r.out.substr(r.out.rfind("----\n") + 5));
    EXPECT_EQ(summary, "1 file use 5000000000000 bytes. # free on C:VERYLONGLABEL123  YYMM.DD HH:MM\n");
}

TEST(Run, AFailedWriteOfTheOutputIsReportedAndEndsWithItsCode) {
    TempDir dir;
    make_file(dir / "one.txt", 1);
    // /p goes through the listing, /? through the usage screen.
    for (const char* option : {"/p", "/?"}) {
        // The order of the redirections matters: standard error is first joined to the pipe, then
        // standard output alone goes to /dev/full. The other way round the message would be lost
        // there too.
        const std::string cmd = "cd " + shell_quoted(dir.path()) + " && DOS_DRIVES=C=" + shell_quoted(dir.path()) +
                                " " + shell_quoted(std::string(SUITE_BUILD_DIR) + "/kiro") + " " + option +
                                " 2>&1 >/dev/full </dev/null; echo \"exit $?\"";
        std::string out;
        if (std::FILE* p = ::popen(cmd.c_str(), "r")) {
            char buf[256];
            while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
            ::pclose(p);
        }
        EXPECT_EQ(out, "kiro: write error: No space left on device\nexit 1\n") << option;
    }
}

}  // namespace

namespace {

TEST(Run, Utf8HostNamesListAsCodePage437AndCanBeTyped) {
    TempDir dir;
    // Six characters in eight bytes. The listing pads by characters, so two blanks fill the name
    // to eight and one more parts it from the extension. The accented letter keeps its lower case.
    make_file(dir / "r\xc3\xa9sum\xc3\xa9.txt", 2);
    make_file(dir / "other.txt", 1);
    // Shown on a UTF-8 terminal as the code page 437 name reads.
    for (const std::string& typed : {std::string("*.txt"), std::string("r\xc3\xa9sum\xc3\xa9.txt")}) {
        Result r = run_kiro(dir.path(), {typed, "/6"});
        EXPECT_EQ(r.code, 0);
        EXPECT_NE(r.out.find("R\xc3\xa9SUM\xc3\xa9   TXT"), std::string::npos) << r.out;
    }
    Result r = run_kiro(dir.path(), {"r\xc3\xa9sum\xc3\xa9.txt", "/6"});
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "KIRO V4.82  Path: C:\\R\xc3\xa9SUM\xc3\xa9.TXT");
    // The typed name selects this file alone; with OTHER.TXT the sum would be 3 bytes.
    EXPECT_NE(r.out.find("\n1 file use 2 bytes. "), std::string::npos) << r.out;
}

TEST(Run, ANameWithACharacterCodePage437LacksMatchesOnlyThatHostName) {
    TempDir dir;
    make_file(dir / "\xe4\xb8\xad\xe6\x96\x87.doc", 5);  // two Chinese characters
    // Two characters long, like the Chinese name, so it would match if the unknown characters
    // worked like ? in a pattern.
    make_file(dir / "ab.doc", 1);
    make_dir(dir / "\xe7\x9b\xae");
    make_file(dir / "\xe7\x9b\xae/inner.txt", 2);
    // In the short names each character that code page 437 lacks becomes an underscore and ~1 is
    // added: two characters give __~1, the directory's single one gives _~1.
    const struct {
        std::string typed;
        std::string header;
        std::string listed;
    } cases[] = {
        {"\xe4\xb8\xad\xe6\x96\x87.doc", "C:\\__~1.DOC", "\n__~1     DOC|"},
        {"\xe4\xb8\xad\xe6\x96\x87.DOC", "C:\\__~1.DOC", "\n__~1     DOC|"},
        {"\xe7\x9b\xae\\inner.txt", "C:\\_~1\\INNER.TXT", "\nINNER    TXT|"},
        // No such host name, or a pattern: nothing matches, AB.DOC least of
        // all; the header shows the stand-in 7Fh as its glyph.
        {"\xe6\x97\xa5\xe6\x96\x87.doc", "C:\\\xe2\x8c\x82\xe2\x8c\x82.DOC", "No Files Found"},
        {"\xe4\xb8\xad*.doc", "C:\\\xe2\x8c\x82*.DOC", "No Files Found"},
    };
    for (const auto& c : cases) {
        Result r = run_kiro(dir.path(), {c.typed, "/6"});
        // A name that matches nothing is no error and still ends with 0.
        EXPECT_EQ(r.code, 0) << c.typed;
        EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "KIRO V4.82  Path: " + c.header) << c.typed;
        EXPECT_NE(r.out.find(c.listed), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("AB       DOC"), std::string::npos) << r.out;
    }
}

}  // namespace
