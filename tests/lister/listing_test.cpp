// Runs the built kiro on fixture directories and compares whole listings.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "fixture.h"

using namespace kiro_test;

namespace {

constexpr const char* summary_tail = "free on C:Unlabeled  YYMM.DD HH:MM\n";

std::string plain(const TempDir& dir, const std::vector<std::string>& args,
                  const std::vector<std::string>& env = {}) {
    Result r = run_kiro(dir.path(), args, env);
    EXPECT_EQ(r.code, 0) << r.out;
    return mask_summary(r.out);
}

// /t gives colours and box-drawing rules although the output goes into a pipe. The summary is
// masked a second time because in the raw text an escape sequence stands between the free space
// and its words; mask_summary knows the decoded {15} and {9} tags instead.
std::string coloured(const TempDir& dir, std::vector<std::string> args) {
    args.push_back("/t");
    return mask_summary(decode_colours(plain(dir, args)));
}

// The 21 files and 2 directories run down four columns of six rows, directories first, which
// leaves one blank cell. A tag appears where the colour changes: DATA.DBF and its size are both 6
// and share one. The summary counts directories as files, hence 23.
TEST(Listing, FileTypeColoursInFourColumns) {
    TempDir dir;
    for (const char* name : {"prog.exe", "tool.com", "song.voc", "pic.gif", "run.bat", "data.dbf",
                             "sheet.wk1", "unit.tpu", "note.txt", "old.bak", "readme.ros", "main.c",
                             "main.cc", "lib.obj", "defs.h", "arch.zip", "readme", "read.me",
                             "myreader.doc", "plain", ".hidden.exe"})
        make_file(dir / name);
    make_dir(dir / "bin");
    make_dir(dir / "games.zip");
    EXPECT_EQ(coloured(dir, {"/p"}),
              "{15}KIRO V4.82  {7}Path: {12}C:\\*.*\n"
              "{8}───────────────────┬───────────────────┬───────────────────┬───────────────────\n"
              "{9}BIN           <DIR>{8}│{5}LIB      OBJ      {6}0{8}│{4}PIC      GIF      {6}0{8}│{12}RUN      BAT      {6}0\n"
              "{14}GAMES    ZIP  {9}<DIR>{8}│{13}MAIN     C        {6}0{8}│{7}PLAIN             {6}0{8}│{13}SHEET    WK1      {6}0\n"
              "{14}ARCH     ZIP      {6}0{8}│{7}MAIN     CC       {6}0{8}│{11}PROG     EXE      {6}0{8}│{2}SONG     VOC      {6}0\n"
              "{6}DATA     DBF      0{8}│{15}MYREADER DOC      {6}0{8}│{15}READ     ME       {6}0{8}│{10}TOOL     COM      {6}0\n"
              "{3}DEFS     H        {6}0{8}│{15}NOTE     TXT      {6}0{8}│{15}README            {6}0{8}│{2}UNIT     TPU      {6}0\n"
              "{11}HIDDEN~1 EXE      {6}0{8}│{3*}OLD      BAK      {6}0{8}│{15*}README   ROS      {6}0{8}│                   \n"
              "{8}───────────────────┴───────────────────┴───────────────────┴───────────────────\n"
              "{12}23 {15}files use {12}0 {15}bytes. {12}# {15}free on C:{12}Unlabeled  {11}YYMM.DD {9}HH:MM\n");
}

// The COM colour depends on a PAS entry in the table: 11 with one, 10 without. /x drops A.PAS, so
// B.COM goes back to 10 although a.pas is still in the folder.
TEST(Listing, PasFileTurnsComFilesCyanUnlessExecutablesOnly) {
    TempDir dir;
    make_file(dir / "a.pas");
    make_file(dir / "b.com");
    std::string listing = coloured(dir, {"/6", "/p"});
    EXPECT_NE(listing.find("{10}A        PAS{8}│{11}B        COM"), std::string::npos) << listing;
    listing = coloured(dir, {"/6", "/p", "/x"});
    EXPECT_NE(listing.find("{10}B        COM"), std::string::npos) << listing;
}

// Stamps read YYMM.DD, so 2010.11 is 11 October 2020 and 1006.07 is 7 June 2010. R comes from a
// mode without write permission and H from a leading dot; the files carry A, the directory does
// not.
TEST(Listing, TwoColumnsWithAttributesAndStamps) {
    TempDir dir;
    make_file(dir / "a.txt", 1234, utc(1991, 12, 25, 14, 5));
    // The mode is changed after the stamp is set; chmod leaves the modification time alone.
    make_file(dir / "ro.dat", 2, utc(2010, 6, 7, 8, 9));
    ::chmod((dir / "ro.dat").c_str(), 0444);
    make_file(dir / ".h", 0, utc(2020, 10, 11, 12, 13));
    make_dir(dir / "sub", utc(1999, 1, 31, 23, 59));
    EXPECT_EQ(plain(dir, {"/2"}),
              "KIRO V4.82  Path: C:\\*.*\n"
              "---------------------------------------+---------------------------------------\n"
              "SUB           <DIR>       9901.31 23:59|H~1               0  H A  2010.11 12:13\n"
              "A        TXT   1234    A  9112.25 14:05|RO       DAT      2 R  A  1006.07 08:09\n"
              "---------------------------------------+---------------------------------------\n"
              "4 files use 1236 bytes. # " + std::string(summary_tail));
}

TEST(Listing, TwoColumnColours) {
    TempDir dir;
    make_file(dir / "ro.dat", 2, utc(2010, 6, 7, 8, 9));
    ::chmod((dir / "ro.dat").c_str(), 0444);
    EXPECT_EQ(coloured(dir, {"/2"}),
              "{15}KIRO V4.82  {7}Path: {12}C:\\*.*\n"
              "{8}───────────────────────────────────────┬───────────────────────────────────────\n"
              "{7}RO       DAT      {6}2 {1}R  A  {12}1006.07 {4}08:09{8}│                                       \n"
              "{8}───────────────────────────────────────┴───────────────────────────────────────\n"
              "{12}1 {15}file use {12}2 {15}bytes. {12}# {15}free on C:{12}Unlabeled  {11}YYMM.DD {9}HH:MM\n");
}

// Eight entries over six columns need two rows, and filling goes down first, so four columns are
// full and the last two blank.
TEST(Listing, SixColumnsRunDownTheColumnsAndTheMonoRules) {
    TempDir dir;
    for (char c = 'a'; c <= 'h'; ++c) make_file(dir / std::string(1, c));
    EXPECT_EQ(plain(dir, {"/6"}),
              "KIRO V4.82  Path: C:\\*.*\n"
              "------------+------------+------------+------------+------------+------------\n"
              "A           |C           |E           |G           |            |            \n"
              "B           |D           |F           |H           |            |            \n"
              "------------+------------+------------+------------+------------+------------\n"
              "8 files use 0 bytes. # " + std::string(summary_tail));
}

// Rows are rounded up: nine entries over four columns need three rows, and three columns then hold
// them all. The sizes 1 to 9 add up to 45.
TEST(Listing, FourColumnsNineEntriesLeaveTheLastColumnBlank) {
    TempDir dir;
    for (char c = '1'; c <= '9'; ++c) make_file(dir / std::string(1, c), c - '0');
    EXPECT_EQ(plain(dir, {}),
              "KIRO V4.82  Path: C:\\*.*\n"
              "-------------------+-------------------+-------------------+-------------------\n"
              "1                 1|4                 4|7                 7|                   \n"
              "2                 2|5                 5|8                 8|                   \n"
              "3                 3|6                 6|9                 9|                   \n"
              "-------------------+-------------------+-------------------+-------------------\n"
              "9 files use 45 bytes. # " + std::string(summary_tail));
}

// The size field rounds but the summary does not: 99,999,500 shows as 100000 K and 999,999,999 as
// 1000000 K, yet the total is exact to the byte.
TEST(Listing, SizeFieldUnitsAndKiloColour) {
    TempDir dir;
    make_file(dir / "a", 0);
    make_file(dir / "b", 9'999'999);
    make_file(dir / "c", 10'000'000);
    make_file(dir / "d", 99'999'500);
    make_file(dir / "e", 1'000'000'000);
    make_file(dir / "f", 1'500'000);
    make_file(dir / "longname", 999'999'999);
    std::string listing = plain(dir, {"/3"});
    EXPECT_EQ(listing,
              "KIRO V4.82  Path: C:\\*.*\n"
              "-------------------------+-------------------------+-------------------------\n"
              "A                 0    A |D          100000 K    A |LONGNAME  1000000 K    A \n"
              "B           9999999    A |E            1000 M    A |                         \n"
              "C           10000 K    A |F           1500000    A |                         \n"
              "-------------------------+-------------------------+-------------------------\n"
              "7 files use 2121499498 bytes. # " + std::string(summary_tail));
    // With /, the groups of three digits alternate in colour from the right: in 1500000 the 000 is
    // 6, the 500 is 4 and the 1 is 6 again. In 1000 M the 1 is the second group, so it is 4.
    listing = coloured(dir, {"/3", "/,", "f"});
    EXPECT_NE(listing.find("{7}F           {6}1{4}500{6}000    {1}A "), std::string::npos)
        << listing;
    listing = coloured(dir, {"/4", "/,", "e"});
    EXPECT_NE(listing.find("{7}E            {4}1{6}000 {12}M"), std::string::npos) << listing;
}

// In sub the search does find the two dot entries, and /x then removes them, so the table is drawn
// with one blank row. A pattern that matches nothing prints a message instead of a table.
TEST(Listing, EmptyTableAfterExecutablesOnly) {
    TempDir dir;
    make_file(dir / "a.txt", 5);
    make_dir(dir / "tools.exe");
    make_dir(dir / "sub");
    EXPECT_EQ(plain(dir, {"/x", "sub"}),
              "KIRO V4.82  Path: C:\\SUB\\*.*\n"
              "-------------------+-------------------+-------------------+-------------------\n"
              "                   |                   |                   |                   \n"
              "-------------------+-------------------+-------------------+-------------------\n"
              "0 files use 0 bytes. # " + std::string(summary_tail));
    EXPECT_EQ(plain(dir, {"/x", "/6"}),
              "KIRO V4.82  Path: C:\\*.*\n"
              "------------+------------+------------+------------+------------+------------\n"
              "TOOLS    EXE|            |            |            |            |            \n"
              "------------+------------+------------+------------+------------+------------\n"
              "1 file use 0 bytes. # " + std::string(summary_tail));
}

TEST(Listing, NoFilesFound) {
    TempDir dir;
    make_file(dir / "a.txt");
    EXPECT_EQ(plain(dir, {"*.exe"}),
              "KIRO V4.82  Path: C:\\*.EXE\n"
              "No Files Found\n"
              "0 files use 0 bytes. # " + std::string(summary_tail));
}

// Six entries under /6 fill exactly one row, so that row reads as the sorted order. Names, sizes
// and stamps are chosen to rank the entries differently from key to key.
TEST(Listing, SortKeys) {
    TempDir dir;
    make_file(dir / "b.c", 30, utc(1995, 1, 1));
    make_file(dir / "a.b", 20, utc(1990, 1, 1));
    // A packed DOS date counts years from 1980 in its upper seven bits: 2050 is 70, and 70 x 512 =
    // 35840 sets the top bit of 16. Compared as a signed number it would be negative and sort
    // before 1980.
    make_file(dir / "ab.c", 10, utc(2050, 1, 1));
    make_file(dir / "z", 40, utc(2000, 1, 1));
    make_dir(dir / "dir.b", utc(1985, 1, 1));
    make_dir(dir / "cc", utc(1980, 1, 1));
    auto table_rows = [&](const std::string& key) {
        std::string out = plain(dir, {"/6", key});
        std::size_t first = out.find('\n', out.find('\n') + 1) + 1;
        return out.substr(first, out.find('\n', first) - first);
    };
    // /n and /s show the directories first, while /f and /e mix them in: under /e DIR.B stands
    // after A.B.
    EXPECT_EQ(table_rows("/n"), "CC          |DIR      B  |A        B  |AB       C  |B        C  |Z           ");
    EXPECT_EQ(table_rows("/f"), "A        B  |AB       C  |B        C  |CC          |DIR      B  |Z           ");
    EXPECT_EQ(table_rows("/e"), "CC          |Z           |A        B  |DIR      B  |AB       C  |B        C  ");
    EXPECT_EQ(table_rows("/s"), "CC          |DIR      B  |AB       C  |A        B  |B        C  |Z           ");
    // A stamp of 2050 is the newest, not below 1980.
    EXPECT_EQ(table_rows("/d"), "CC          |DIR      B  |A        B  |B        C  |Z           |AB       C  ");
}

// The blank after a single dot sorts below a second dot, and a dot sorts below 0, so the order
// holds even against names that begin with the lowest digit. The leading line break in the search
// demands the start of a row.
TEST(Listing, DotEntriesComeFirstInNameOrder) {
    TempDir dir;
    make_dir(dir / "sub");
    make_dir(dir / "sub/0dir");
    make_file(dir / "sub/0file");
    std::string out = plain(dir, {"/6", "sub"});
    EXPECT_NE(out.find("\n.           |..          |0DIR        |0FILE       |"), std::string::npos)
        << out;
}

// A mark needs a program's extension as well as the bytes: PK.TXT holds PKLITE and gets none, and
// neither does the directory DIR.EXE. LATE.EXE is 252 + 4 = 256 bytes long, so its signature ends
// one byte past the 255 searched. A read-only file such as RO.EXE is still marked.
TEST(Listing, PackerMarksInThreeColumns) {
    TempDir dir;
    // Explicit lengths keep the zero bytes in these strings; a plain C string would end at the
    // first one.
    const std::string diet_com("\xFD\xF3\xA5\xFC\x8B\xF7\xBF\x00\x01\xAD\xAD\x8B\xE8\xB2\x10\xE9", 16);
    const std::string diet_exe("\x00\xFC\x06\x1E\x0E\x8C\xC8\x01\x06\x38\x01\xBA", 12);
    static const char tiny_bytes[] =
        "\xB4\x40\xBB\x02\x00\x8B\x4C\x0A\x8B\x54\x08\x03\xD6\xCD\x21\xB8\xFF\x4C\xCD\x21\xEB\xEA"
        "\x83\xEC\x10\x83\xE4\xE0\x8B\xEC\x50\xBE\x05\x01\x03\x36\x01\x01\x8C\xD2\x8C\xD8\x03\x44"
        "\x0C\x33\xC2\x75\xCF\xFC\x8E\xC2\x33\xFF\xBB\x21\x10\x33\xD2\x8B\xC2\xB9\x08\x00\xD1\xE0";
    const std::string tiny_exe = "MZ" + std::string(tiny_bytes, sizeof tiny_bytes - 1);
    make_file(dir / "pk.exe", 0, utc(2001, 2, 3), "MZ....PKLITE Copr.");
    make_file(dir / "lz.exe", 0, utc(2001, 2, 3), std::string(200, 'x') + "LZ91");
    make_file(dir / "diet.exe", 0, utc(2001, 2, 3), "MZ" + diet_exe);
    make_file(dir / "diet.com", 0, utc(2001, 2, 3), "\xE9" + diet_com);
    make_file(dir / "tiny.exe", 0, utc(2001, 2, 3), tiny_exe);
    // The signature lies beyond the first 255 bytes, or is the EXE one in a COM file.
    make_file(dir / "late.exe", 0, utc(2001, 2, 3), std::string(252, 'x') + "LZ91");
    make_file(dir / "lz.com", 0, utc(2001, 2, 3), "LZ91");
    make_file(dir / "ro.exe", 0, utc(2001, 2, 3), "PKLITE");
    ::chmod((dir / "ro.exe").c_str(), 0444);
    make_file(dir / "pk.txt", 0, utc(2001, 2, 3), "PKLITE");
    make_dir(dir / "dir.exe");
    EXPECT_EQ(plain(dir, {"/c"}),
              "KIRO V4.82  Path: C:\\*.*\n"
              "-------------------------+-------------------------+-------------------------\n"
              "DIR      EXE  <DIR>      |LZ       COM      4      |RO       EXE      6 PKLT \n"
              "DIET     COM     17 DIET |LZ       EXE    204 LZ91 |TINY     EXE     68 TINY \n"
              "DIET     EXE     14 DIET |PK       EXE     18 PKLT |                         \n"
              "LATE     EXE    256      |PK       TXT      6      |                         \n"
              "-------------------------+-------------------------+-------------------------\n"
              "10 files use 593 bytes. # " + std::string(summary_tail));
    std::string listing = coloured(dir, {"/c", "tiny.exe"});
    EXPECT_NE(listing.find("{11}TINY     EXE     {6}68 {12}TINY {8}│"), std::string::npos) << listing;
}

// A buffer carried over from one file to the next would show here: b.com has 100 bytes, and the
// PKLITE that a.com holds at offset 150 must not be found for it. In c.com the signature is bytes
// 94 to 99, the last six, so the search has to reach the very end.
TEST(Listing, PackerMarkLooksOnlyAtTheBytesOfItsOwnFile) {
    TempDir dir;
    // Written first: a signature at offset 150; the next file has 100 bytes.
    make_file(dir / "a.com", 0, utc(2001, 2, 3), std::string(150, 'x') + "PKLITE" + std::string(40, 'x'));
    make_file(dir / "b.com", 0, utc(2001, 2, 3), std::string(100, 'y'));
    make_file(dir / "c.com", 0, utc(2001, 2, 3), std::string(94, 'z') + "PKLITE");
    std::string out = plain(dir, {"/c"});
    EXPECT_NE(out.find("\nA        COM    196 PKLT |B        COM    100      |C        COM    100 PKLT \n"),
              std::string::npos)
        << out;
}

TEST(Listing, PackerMarksNeverWaitOnAPipeNamedLikeAProgram) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "pipe.exe").c_str(), 0644), 0);
    make_file(dir / "pk.exe", 0, utc(2001, 2, 3), "PKLITE");
    // Should kiro open the pipe for reading and wait, a writer comes along
    // after a while, so the run ends all the same and the test says why.
    std::atomic<bool> done{false}, rescued{false};
    // Runs beside the blocking run_kiro call and polls up to 300 times at 10 ms, about three
    // seconds, before it steps in.
    std::thread watchdog([&] {
        for (int i = 0; i < 300 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (done) return;
        // A non-blocking open for writing fails on a pipe that nobody has open for reading, so
        // success means that kiro is waiting there. Closing the writer then gives it the end of
        // the file.
        const int fd = ::open((dir / "pipe.exe").c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            rescued = true;
            ::close(fd);
        }
    });
    Result r = run_kiro(dir.path(), {"/c"});
    // Set before the join, so the watchdog stops at its next poll instead of using up its three
    // seconds.
    done = true;
    watchdog.join();
    EXPECT_FALSE(rescued) << "kiro waited on the pipe";
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("PIPE     EXE      0      |PK       EXE      6 PKLT "), std::string::npos) << r.out;
}

// HUGE is 2^32 + 1 bytes and would show as 1 if its size were cut to 32 bits; it rounds to 4295 M.
TEST(Listing, SizesBeyondThirtyTwoBits) {
    TempDir dir;
    make_file(dir / "big", 5'000'000'000LL);
    make_file(dir / "huge", 4'294'967'297LL);
    EXPECT_EQ(plain(dir, {"/4"}),
              "KIRO V4.82  Path: C:\\*.*\n"
              "-------------------+-------------------+-------------------+-------------------\n"
              "BIG          5000 M|HUGE         4295 M|                   |                   \n"
              "-------------------+-------------------+-------------------+-------------------\n"
              "2 files use 9294967297 bytes. # " + std::string(summary_tail));
}

// The four-column size field has seven places, and 12000 G takes them all, right up against the
// extension. In M it would be 12000000 M, ten characters, and run into the name.
TEST(Listing, TenTerabytesAndMoreKeepTheExtensionInView) {
    TempDir dir;
    make_file(dir / "a.img", 12'000'000'000'000LL);
    // make_file does not report a failed truncate, so the size is checked here.
    struct stat st;
    if (::stat((dir / "a.img").c_str(), &st) != 0 || st.st_size != 12'000'000'000'000LL)
        GTEST_SKIP() << "the file system holds no file of 12 TB";
    EXPECT_NE(plain(dir, {"/4"}).find("\nA        IMG12000 G|"), std::string::npos);
}

// The file is gone from the disk but its entry stays in the table, and the summary still counts
// it: 2 files, 3 + 1 = 4 bytes. A.ROS shows that the whole name must match, not just the
// extension.
TEST(Listing, KDeletesReadmeRosAndShowsItDotted) {
    TempDir dir;
    make_file(dir / "readme.ros", 3);
    make_file(dir / "a.ros", 1);
    EXPECT_EQ(coloured(dir, {"/k", "/6"}),
              "{15}KIRO V4.82  {7}Path: {12}C:\\*.*\n"
              "{8}────────────┬────────────┬────────────┬────────────┬────────────┬────────────\n"
              "{7}A        ROS{8}│{15*}README...ROS{8}│            │            │            │            \n"
              "{8}────────────┴────────────┴────────────┴────────────┴────────────┴────────────\n"
              "{12}2 {15}files use {12}4 {15}bytes. {12}# {15}free on C:{12}Unlabeled  {11}YYMM.DD {9}HH:MM\n");
    EXPECT_FALSE(fs::exists(dir / "readme.ros"));
    EXPECT_TRUE(fs::exists(dir / "a.ros"));
}

// On POSIX the folder's mode, not the file's own, decides whether a file can be removed, so 0444
// alone would not save it: kiro has to honour the read-only attribute itself. The name is still
// shown dotted and the run goes on to the summary.
TEST(Listing, KKeepsAReadOnlyReadmeRosAndGoesOn) {
    TempDir dir;
    make_file(dir / "readme.ros", 3);
    ::chmod((dir / "readme.ros").c_str(), 0444);
    std::string out = plain(dir, {"/k", "/6"});
    EXPECT_NE(out.find("README...ROS|"), std::string::npos) << out;
    EXPECT_NE(out.find("1 file use 3 bytes."), std::string::npos) << out;
    EXPECT_TRUE(fs::exists(dir / "readme.ros"));
}

// Column count chosen by fit to screen for a number of entries and rows.
int fitted_columns(int entries, int lines) {
    TempDir dir;
    for (int i = 0; i < entries; ++i) make_file(dir / ("f" + std::to_string(i)));
    // This LINES comes after the LINES=25 that run_kiro passes to env, and the later setting wins.
    Result r = run_kiro(dir.path(), {"/o", "/p"}, {"LINES=" + std::to_string(lines)});
    std::size_t rule = r.out.find('\n') + 1;
    std::string top = r.out.substr(rule, r.out.find('\n', rule) - rule);
    return static_cast<int>(std::count(top.begin(), top.end(), '+')) + 1;
}

// Five lines of the screen are kept back: 25 lines leave 20 rows and 50 leave 45. So 40 entries
// fit two columns (2 x 20), 41 need three, and four columns reach to 80. There is no step of five
// columns, so 81 goes to six. With 50 lines two columns reach to 90.
TEST(Listing, FitToScreenThresholds) {
    const int cases[][3] = {{1, 25, 2},  {40, 25, 2}, {41, 25, 3}, {60, 25, 3}, {61, 25, 4},
                            {80, 25, 4}, {81, 25, 6}, {90, 50, 2}, {91, 50, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(fitted_columns(c[0], c[1]), c[2]) << c[0] << " entries, " << c[1] << " lines";
}

// At 801 entries the title is already out when the limit message ends the run, without a table or
// summary and still with exit code 0. Nothing in that output varies, so it is compared unmasked.
TEST(Listing, EightHundredEntriesListAndOneMoreStops) {
    TempDir dir;
    for (int i = 0; i < 800; ++i) make_file(dir / ("f" + std::to_string(i)), 1);
    Result r = run_kiro(dir.path(), {"/6", "/p"});
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("\n800 files use 800 bytes. "), std::string::npos);
    make_file(dir / "f800", 1);
    r = run_kiro(dir.path(), {"/6", "/p"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out,
              "KIRO V4.82  Path: C:\\*.*\n"
              "KIRO V4.82 is limited to 800 files per directory.\n");
}

}  // namespace
