/*
 * Checks the platform::dos layer, which gives a program DOS drives, 8.3 names, searches and error
 * codes on top of host directories. The first tests call the name, wildcard and stamp functions on
 * plain values; the rest use a fixture that builds real files, points DOS_DRIVES at them and
 * compares what the layer answers with what is on the disk. Tree, drive map, working directory and
 * critical handler are tied together: a test makes its files, loads the map, and only then makes
 * DOS calls. All of that but the tree is state of the whole process, so the fixture has to undo it
 * between tests.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <optional>
#include <thread>

#include "platform/dos.h"
#include "support/environment.h"
#include "support/files.h"

using namespace platform::dos;
namespace fs = std::filesystem;

namespace {

// A scratch tree under /tmp with its own drive map; the working directory,
// DOS_DRIVES and the critical handler are put back afterwards.
class DosTree : public ::testing::Test {
protected:
    support::TempDir tree{"dos_test"};
    // Declared after tree because its initializer calls tree.path(); members are built in the
    // order of their declaration.
    const std::string root = tree.path();

    // The order matters: the working directory and DOS_DRIVES go back first, so that the reload at
    // the end works from the restored values. Leaving this to the members' destructors would put
    // both back but keep the test's drive map loaded.
    void TearDown() override {
        cwd_.reset();
        drives_.reset();
        set_critical_handler(nullptr);
        set_critical_abort_exit_code(1);
        reload_drive_map();
    }

    // DOS_DRIVES as given, or unset.
    void map_drives(std::optional<std::string_view> value) {
        drives_->set(value);
        // Comes after the change of the variable, since the reload is what turns its new value
        // into drives.
        reload_drive_map();
    }

    std::string at(const std::string& rel) const { return tree / rel; }

    // Tests pass paths such as sub/zeta.txt before any sub exists, so they rely on write_file to
    // make the missing parent directories.
    void touch(const std::string& rel, const std::string& content = "") {
        support::write_file(at(rel), content);
    }

    void make_dir(const std::string& rel) { fs::create_directories(at(rel)); }

    // Every name a search gives, in order; the search's first result in err.
    std::vector<std::string> found(const std::string& pattern, std::uint8_t mask, int* err = nullptr) {
        std::vector<std::string> out;
        FindData fd;
        const int first = find_first(pattern, mask, fd);
        if (err) *err = first;
        int r = first;
        // The position of the search lives in fd, so the same object goes through every step. When
        // find_first fails, the loop is skipped and the list comes back empty.
        while (r == ok) {
            out.push_back(fd.entry.name);
            r = find_next(fd);
        }
        // A search that started must run out with no_more_files; any other code would mean it
        // broke off half way. A failed start is left to the caller, who gets it through err.
        if (first == ok) {
            EXPECT_EQ(r, no_more_files);
        }
        return out;
    }

    // Gives the first match only, so the pattern should name one file, unless the first one is
    // what the test wants. The mask 0x37 is 0x3F without the volume label bit, so a label never
    // comes back in place of a file. A failed search is reported but does not stop the test.
    DirEntry entry(const std::string& pattern) {
        FindData fd;
        EXPECT_EQ(find_first(pattern, 0x37, fd), ok) << pattern;
        return fd.entry;
    }

private:
    // Both savers are built with the fixture, before a test body can change anything. They are
    // optional so that TearDown can end them early, ahead of its reload of the map.
    std::optional<support::ScopedCwd> cwd_{std::in_place};
    std::optional<support::ScopedEnv> drives_{std::in_place, "DOS_DRIVES", std::nullopt};
};

using Names = std::vector<std::string>;

}  // namespace

// Each expected name stands at the index of its host name. A name that fits 8.3 is only put in
// upper case; one that loses something gets a number. For longfilename.txt the base is cut to six
// characters and ~1 added, giving LONGFI~1.TXT. Of several dots the last one starts the extension,
// spaces and other dots are dropped, and a character such as + becomes an underscore. Numbers
// count per base and extension together, so longfile-c.doc starts again at ~1.
TEST(DosShortNames, AliasRules) {
    struct Case {
        Names host;
        Names expected;
    } cases[] = {
        {{"longfilename.txt"}, {"LONGFI~1.TXT"}},
        {{"archive.tar.gz"}, {"ARCHIV~1.GZ"}},
        {{"my file.txt"}, {"MYFILE~1.TXT"}},
        {{".bashrc"}, {"BASHRC~1"}},
        {{"readme.md", "Makefile", "x"}, {"README.MD", "MAKEFILE", "X"}},
        {{"a+b.c", "foo.", "...", "data.json"}, {"A_B~1.C", "FOO~1", "_~1", "DATA~1.JSO"}},
        // UTF-8 host names become code page 437, whose bytes 80h-FFh are name
        // characters; a character that code page lacks is not.
        {{"caf\xc3\xa9.txt", "r\xc3\xa9sum\xc3\xa9 final.txt", "\xe2\x82\xac.txt", "\xc3\xa9t\xc3\xa9"},
         {"CAF\x82.TXT", "R\x82SUM\x82~1.TXT", "_~1.TXT", "\x82T\x82"}},
        // A name that is not UTF-8 is taken as code page 437 bytes.
        {{"caf\x82.txt"}, {"CAF\x82.TXT"}},
        // Case-only duplicates: the second in byte order gets the alias.
        {{"foo.txt", "FOO.TXT"}, {"FOO~1.TXT", "FOO.TXT"}},
        // An alias never takes a real 8.3 name, wherever that one sorts.
        {{"longfilename.txt", "LONGFI~1.TXT"}, {"LONGFI~2.TXT", "LONGFI~1.TXT"}},
        {{"longfile-b.txt", "longfile-a.txt", "longfile-c.doc"}, {"LONGFI~2.TXT", "LONGFI~1.TXT", "LONGFI~1.DOC"}},
    };
    for (const auto& c : cases) EXPECT_EQ(short_names(c.host), c.expected) << c.host[0];
}

TEST(DosShortNames, NumbersGrowIntoTheBaseAndIgnoreInputOrder) {
    Names host;
    // The names run from report_a_final.txt to report_l_final.txt, so their byte order is their
    // index order and index 8 must get number 9.
    for (int i = 0; i < 12; ++i) host.push_back("report_" + std::string(1, static_cast<char>('a' + i)) + "_final.txt");
    Names shuffled(host.rbegin(), host.rend());
    const Names a = short_names(host);
    Names b = short_names(shuffled);
    // Turned back round, b lines up with a index by index. Equal lists then show that a number
    // depends on the set of names and not on the order they came in.
    std::reverse(b.begin(), b.end());
    EXPECT_EQ(a, b);
    EXPECT_EQ(a[0], "REPORT~1.TXT");
    EXPECT_EQ(a[8], "REPORT~9.TXT");
    // The tail ~10 is one character longer than ~9, so the base gives one up, REPORT to REPOR, and
    // the whole stays at eight.
    EXPECT_EQ(a[9], "REPOR~10.TXT");
    EXPECT_EQ(a[11], "REPOR~12.TXT");
}

TEST(DosWildcards, FixedFieldRules) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.*", "FOO.TXT", true},      {"*.*", "FOO", true},        {"*.*", "..", true},
        {"FOO*", "FOO", true},         {"FOO*", "FOOBAR", true},    {"FOO*", "FOO.TXT", false},
        {"*", "README", true},         {"*", "README.MD", false},   {"?", "A", true},
        {"?", "AB", false},            {"??", "A", true},           {"*.TXT", "NOTES.TXT", true},
        {"*.TXT", "notes.txt", true},  {"*.TXT", "NOTES.TX", false}, {"*.TXT", "NOTES", false},
        {"A?C.*", "ABC.DOC", true},    {"A?C.*", "AXC", true},      {"A?C.*", "AC", false},
        {"A?C.*", "ABCD.DOC", false},  {"*.?", "A.B", true},        {"*.?", "A", true},
        {"F*X.TXT", "FOO.TXT", true},  {"LONGFILENAME.TXT", "LONGFILE.TXT", true},
    };
    for (const auto& c : cases) EXPECT_EQ(wildcard_match(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

// A date packs the years since 1980 from bit 9, the month from bit 5 and the day below, so 1
// January 1980 is 32 + 1 = 0x21. Seconds are stored halved: 59 becomes 29, and the odd second is
// lost. Years outside 1980 to 2107 go to the first or last day of that range.
TEST(DosStamps, PackedAndClamped) {
    EXPECT_EQ(pack_date(1980, 1, 1), 0x21);
    EXPECT_EQ(pack_date(2024, 2, 29), ((2024 - 1980) << 9) | (2 << 5) | 29);
    EXPECT_EQ(pack_time(23, 59, 59), (23 << 11) | (59 << 5) | 29);
    EXPECT_EQ(pack_date(1975, 6, 1), pack_date(1980, 1, 1));
    EXPECT_EQ(pack_date(2200, 6, 1), pack_date(2107, 12, 31));
}

TEST_F(DosTree, DriveMapForms) {
    // Drives are counted from A as 0, so 2 is C. With the variable unset there is one drive, C,
    // and it covers the whole host tree.
    map_drives(std::nullopt);
    ASSERT_TRUE(drive_exists(2));
    EXPECT_EQ(drive_mapping(2)->host_dir, "/");
    EXPECT_FALSE(drive_exists(3));
    EXPECT_EQ(current_drive(), 2);

    make_dir("d");
    // One string holds the accepted spellings and the refused ones: spaces round the parts, a
    // lower case letter, a closing slash and a label after a comma are taken, while a part without
    // an equals sign, a digit for a letter and an empty directory are skipped without spoiling
    // their neighbours.
    map_drives(" c = " + root + "/ ;d=" + root + "/d,DATADISK.001;bogus;1=/x;E=");
    ASSERT_TRUE(drive_exists(2) && drive_exists(3));
    EXPECT_FALSE(drive_exists(4));
    EXPECT_EQ(drive_mapping(2)->host_dir, root);
    EXPECT_EQ(drive_mapping(3)->label, "DATADISK.001");
    std::string label;
    EXPECT_EQ(volume_label(3, label), ok);
    EXPECT_EQ(label, "DATADISK.001");
    // A drive without a label answers as a search that found nothing, which differs from a drive
    // that does not exist.
    EXPECT_EQ(volume_label(2, label), no_more_files);
    EXPECT_EQ(volume_label(4, label), invalid_drive);
    EXPECT_EQ(set_current_drive(25), invalid_drive);
    std::string host;
    EXPECT_EQ(host_path("Q:\\X", host), invalid_drive);
    std::uint64_t free_bytes = 0;
    EXPECT_EQ(disk_free(3, free_bytes), ok);
    EXPECT_GT(free_bytes, 0u);
    EXPECT_EQ(disk_free(7, free_bytes), invalid_drive);
}

TEST_F(DosTree, CurrentDriveIsTheLongestMatchAndDirectoriesFollow) {
    make_dir("c/work/deep");
    make_dir("c/d/x");
    ASSERT_EQ(::chdir(at("c/work").c_str()), 0);
    // D's directory lies inside C's, so a host path under c/d belongs to both drives and the
    // longer root decides. The process stands in c/work, which only C covers.
    map_drives("C=" + root + "/c;D=" + root + "/c/d");
    EXPECT_EQ(current_drive(), 2);
    std::string dir;
    EXPECT_EQ(current_directory(2, dir), ok);
    EXPECT_EQ(dir, "WORK");
    EXPECT_EQ(current_directory(3, dir), ok);
    EXPECT_EQ(dir, "");
    EXPECT_EQ(current_full_directory(), "C:\\WORK");

    // Another drive's directory changes without moving the process.
    EXPECT_EQ(change_directory("d:/X"), ok);
    EXPECT_EQ(fs::current_path(), at("c/work"));
    EXPECT_EQ(change_directory("deep"), ok);
    EXPECT_EQ(fs::current_path(), at("c/work/deep"));
    EXPECT_EQ(set_current_drive(3), ok);
    // Each drive keeps its own directory. The earlier change to d:/X was only remembered, and
    // selecting D now moves the process there.
    EXPECT_EQ(fs::current_path(), at("c/d/x"));
    EXPECT_EQ(current_full_directory(), "D:\\X");
    EXPECT_EQ(change_directory(".."), ok);
    EXPECT_EQ(fs::current_path(), at("c/d"));
    EXPECT_EQ(set_current_drive(2), ok);
    EXPECT_EQ(fs::current_path(), at("c/work/deep"));
    EXPECT_EQ(current_full_directory(), "C:\\WORK\\DEEP");

    EXPECT_EQ(change_directory("\\nowhere"), path_not_found);
    EXPECT_EQ(change_directory(""), path_not_found);
    // A bare drive letter succeeds without moving anything, and the refused changes around it
    // leave the directory alone too, as the check of the working directory below confirms.
    EXPECT_EQ(change_directory("C:"), ok);
    EXPECT_EQ(change_directory("Z:\\"), invalid_drive);
    EXPECT_EQ(fs::current_path(), at("c/work/deep"));

    // A drive inside the tree is found from its own directory too.
    ASSERT_EQ(::chdir(at("c/d/x").c_str()), 0);
    reload_drive_map();
    // The directory c/d/x could be shown as C:\D\X or D:\X; the deeper root wins.
    EXPECT_EQ(current_drive(), 3);
    EXPECT_EQ(current_full_directory(), "D:\\X");
}

TEST_F(DosTree, PathsResolveCaseInsensitivelyByLongOrShortName) {
    touch("Projects/Long Directory Name/ReadMe.txt", "hi");
    touch("Projects/plain.txt");
    touch("Projects/NoExt");
    map_drives("C=" + root);
    // Puts the process in the root of the tree, so the relative spellings below start from a known
    // place.
    ASSERT_EQ(set_current_drive(2), ok);
    std::string host;
    // The result must carry the spelling on the disk, whichever mix of case, alias, slashes and
    // dot entries was typed.
    const std::string want = at("Projects/Long Directory Name/ReadMe.txt");
    for (const char* p : {"C:\\PROJECTS\\LONGDI~1\\README.TXT", "c:/projects/long directory name/readme.txt",
                          "\\Projects/LONGDI~1\\.\\readme.TXT", "projects\\..\\PROJECTS\\longdi~1/readme.txt"}) {
        EXPECT_EQ(host_path(p, host), ok) << p;
        EXPECT_EQ(host, want) << p;
    }
    EXPECT_EQ(change_directory("projects\\longdi~1"), ok);
    EXPECT_EQ(host_path("..\\PLAIN.TXT", host), ok);
    EXPECT_EQ(host, at("Projects/plain.txt"));
    // A trailing dot means "no extension", as DOS reads it.
    EXPECT_EQ(host_path("..\\NOEXT.", host), ok);
    EXPECT_EQ(host, at("Projects/NoExt"));
    std::string full;
    EXPECT_EQ(full_path("readme.txt", full), ok);
    // The full DOS path is built from short names, so the long directory shows by its alias even
    // though the process entered it under another spelling.
    EXPECT_EQ(full, "C:\\PROJECTS\\LONGDI~1\\README.TXT");
    EXPECT_EQ(full_path("\\", full), ok);
    EXPECT_EQ(full, "C:\\");

    // The kind of error tells where the lookup stopped. Only a missing last name is
    // file_not_found; a missing directory, a file used as a directory and a step above the root
    // are path_not_found. The slash after readme.txt makes it a directory and so an error.
    struct Case {
        const char* path;
        int error;
    } errors[] = {
        {"missing.txt", file_not_found},
        {"\\nodir\\x.txt", path_not_found},
        {"readme.txt\\x", path_not_found},
        {"readme.txt\\", path_not_found},
        {"\\..", path_not_found},
        {"K:x", invalid_drive},
    };
    for (const auto& c : errors) EXPECT_EQ(host_path(c.path, host), c.error) << c.path;

    // Creating: the directory must exist, a new last name stays as typed.
    EXPECT_EQ(host_path("New.One", host, Resolve::parent_exists), ok);
    EXPECT_EQ(host, at("Projects/Long Directory Name/New.One"));
    EXPECT_EQ(host_path("BARE.", host, Resolve::parent_exists), ok);
    EXPECT_EQ(host, at("Projects/Long Directory Name/BARE"));
    // A name that already exists in another case resolves to the existing file, so creating under
    // it does not leave a second file beside the first.
    EXPECT_EQ(host_path("readme.TXT", host, Resolve::parent_exists), ok);
    EXPECT_EQ(host, want);
    EXPECT_EQ(host_path("\\nodir\\x", host, Resolve::parent_exists), path_not_found);
}

TEST_F(DosTree, SearchOrderDotsAndMasks) {
    touch("sub/zeta.txt");
    touch("sub/Alpha.TXT");
    touch("sub/.hidden");
    touch("sub/a long name.txt");
    make_dir("sub/Inner");
    // The three odd entries test how host types become attributes: the link to a directory counts
    // as a directory, while the dangling link and the pipe are listed only when the system bit is
    // asked for.
    ASSERT_EQ(::symlink(at("sub/Inner").c_str(), at("sub/link").c_str()), 0);
    ASSERT_EQ(::symlink(at("sub/none").c_str(), at("sub/dangling").c_str()), 0);
    ASSERT_EQ(::mkfifo(at("sub/pipe").c_str(), 0644), 0);
    map_drives("C=" + root);

    // Byte order of host names: upper case before lower case.
    EXPECT_EQ(found("\\SUB\\*.*", 0x00), (Names{"ALPHA.TXT", "ALONGN~1.TXT", "ZETA.TXT"}));
    // The mask adds kinds to the plain files and does not filter them out. The order follows the
    // host names, not the aliases, so ALONGN~1.TXT sorts as "a long name.txt", after Inner.
    EXPECT_EQ(found("\\SUB\\*.*", attr_directory),
              (Names{".", "..", "ALPHA.TXT", "INNER", "ALONGN~1.TXT", "LINK", "ZETA.TXT"}));
    EXPECT_EQ(found("\\SUB\\*.*", attr_hidden), (Names{"HIDDEN~1", "ALPHA.TXT", "ALONGN~1.TXT", "ZETA.TXT"}));
    EXPECT_EQ(found("\\SUB\\*.*", attr_system), (Names{"ALPHA.TXT", "ALONGN~1.TXT", "DANGLING", "PIPE", "ZETA.TXT"}));
    // A pattern without a dot takes only names whose extension is blank. The hidden file qualifies
    // because its alias HIDDEN~1 has none.
    EXPECT_EQ(found("\\SUB\\*", 0x37), (Names{".", "..", "HIDDEN~1", "INNER", "DANGLING", "LINK", "PIPE"}));
    EXPECT_EQ(found("/sub/*.txt", 0), (Names{"ALPHA.TXT", "ALONGN~1.TXT", "ZETA.TXT"}));
    // The root has no dot entries.
    EXPECT_EQ(found("C:\\*.*", 0x37), (Names{"SUB"}));
    Names listed;
    for (const auto& e : list_host_directory(at("sub"), false)) listed.push_back(e.name);
    EXPECT_EQ(listed, (Names{".", "..", "HIDDEN~1", "ALPHA.TXT", "INNER", "ALONGN~1.TXT", "DANGLING", "LINK", "PIPE",
                             "ZETA.TXT"}));

    int err = 0;
    EXPECT_TRUE(found("\\SUB\\*.DOC", 0x37, &err).empty());
    EXPECT_EQ(err, no_more_files);
    found("\\NOPE\\*.*", 0x37, &err);
    // A directory that is missing, or is really a file, must be told apart from a directory where
    // nothing matches, which gave no_more_files just above.
    EXPECT_EQ(err, path_not_found);
    found("\\SUB\\ZETA.TXT\\*.*", 0x37, &err);
    EXPECT_EQ(err, path_not_found);
    found("R:*.*", 0x37, &err);
    EXPECT_EQ(err, invalid_drive);
}

TEST_F(DosTree, VolumeLabelOnlyWithItsBitAndOnlyInTheRoot) {
    touch("file.txt");
    make_dir("dir");
    map_drives("C=" + root + ",DATADISK.001");
    // The label bit alone turns the search into one for the label and leaves the files out;
    // together with the other bits the label comes first and the files follow.
    EXPECT_EQ(found("C:\\*.*", attr_volume_label), (Names{"DATADISK.001"}));
    EXPECT_EQ(found("C:\\*.*", 0x3F), (Names{"DATADISK.001", "DIR", "FILE.TXT"}));
    EXPECT_EQ(found("C:\\*.*", 0x37), (Names{"DIR", "FILE.TXT"}));
    EXPECT_EQ(entry("C:\\*.*").attr, attr_directory);
    FindData fd;
    ASSERT_EQ(find_first("C:\\*.*", attr_volume_label, fd), ok);
    EXPECT_EQ(fd.entry.attr, attr_volume_label);
    EXPECT_EQ(find_first("C:\\DIR\\*.*", attr_volume_label, fd), no_more_files);
    // The pattern applies to the label as well, and DATADISK.001 does not fit *.TXT.
    EXPECT_EQ(find_first("C:\\*.TXT", attr_volume_label, fd), no_more_files);
}

TEST_F(DosTree, AttributesStampsAndSizes) {
    touch("ro.txt", "abc");
    ASSERT_EQ(::chmod(at("ro.txt").c_str(), 0444), 0);
    touch("big.bin");
    // Growing the file with truncate writes no data, and 5 GiB does not fit in 32 bits, so a size
    // cut to that width would show up in the checks below.
    ASSERT_EQ(::truncate(at("big.bin").c_str(), 5LL << 30), 0);
    touch("old.txt");
    touch("future.txt");
    touch("stamp.txt");
    make_dir("d");
    ASSERT_EQ(::symlink("ro.txt", at("rolink").c_str()), 0);
    map_drives("C=" + root);

    std::tm tm{};
    tm.tm_year = 2021 - 1900;
    tm.tm_mon = 6;
    tm.tm_mday = 14;
    tm.tm_hour = 13;
    tm.tm_min = 45;
    tm.tm_sec = 31;
    // Lets mktime work out whether summer time applies on that day; a fixed value could move the
    // hour by one in some time zones.
    tm.tm_isdst = -1;
    utimbuf when{std::mktime(&tm), std::mktime(&tm)};
    ASSERT_EQ(::utime(at("stamp.txt").c_str(), &when), 0);
    // Zero is the start of 1970, before the first DOS date, so the entry must show 1 January 1980
    // at midnight.
    when = {0, 0};
    ASSERT_EQ(::utime(at("old.txt").c_str(), &when), 0);
    when.modtime = when.actime = 7258118400;  // 2200
    ASSERT_EQ(::utime(at("future.txt").c_str(), &when), 0);

    const DirEntry stamp = entry("\\STAMP.TXT");
    EXPECT_EQ(stamp.date, pack_date(2021, 7, 14));
    // The file was stamped at 31 seconds; steps of two seconds bring that down to 30.
    EXPECT_EQ(stamp.time, pack_time(13, 45, 30));
    EXPECT_EQ(entry("OLD.TXT").date, pack_date(1980, 1, 1));
    EXPECT_EQ(entry("OLD.TXT").time, 0);
    EXPECT_EQ(entry("FUTURE.TXT").date, pack_date(2107, 12, 31));
    EXPECT_EQ(entry("FUTURE.TXT").time, pack_time(23, 59, 58));

    EXPECT_EQ(entry("BIG.BIN").size, 5ULL << 30);
    std::uint64_t size = 0;
    EXPECT_EQ(file_size("big.bin", size), ok);
    EXPECT_EQ(size, 5ULL << 30);
    EXPECT_EQ(entry("RO.TXT").attr, attr_archive | attr_read_only);
    EXPECT_EQ(entry("RO.TXT").size, 3u);
    // Links take the attributes of what they point to.
    EXPECT_EQ(entry("ROLINK").attr, attr_archive | attr_read_only);
    EXPECT_EQ(entry("ROLINK").size, 3u);
    EXPECT_EQ(entry("D").attr, attr_directory);
    EXPECT_EQ(entry("D").size, 0u);
}

namespace {
// The handler is a plain function and cannot carry state of its own, so its script lives in these
// globals. A test sets them before the first call that may reach the handler.
int g_handler_calls = 0;
std::string g_missing_dir;
CriticalAnswer g_answer = CriticalAnswer::fail;

// Expects the missing drive to be number 3, so tests using it must map the absent directory as D.
CriticalAnswer scripted_handler(int drive, int error) {
    ++g_handler_calls;
    EXPECT_EQ(drive, 3);
    EXPECT_EQ(error, critical_drive_not_ready);
    // The operator "closes the door" before asking to retry.
    if (g_answer == CriticalAnswer::retry && g_handler_calls == 2) fs::create_directories(g_missing_dir);
    return g_answer;
}
}  // namespace

TEST_F(DosTree, DriveNotReadyGoesThroughTheCriticalHandler) {
    g_missing_dir = at("floppy");
    map_drives("C=" + root + ";D=" + g_missing_dir);
    ASSERT_TRUE(drive_exists(3));
    FindData fd;
    std::uint64_t free_bytes = 0;

    // Without a handler the call fails at once.
    EXPECT_EQ(find_first("D:*.*", 0x37, fd), path_not_found);

    set_critical_handler(scripted_handler);
    // Fail and ignore must end the same way: each of the three calls asks once and then returns
    // its error, which makes three handler calls a round.
    for (CriticalAnswer a : {CriticalAnswer::fail, CriticalAnswer::ignore}) {
        g_answer = a;
        g_handler_calls = 0;
        EXPECT_EQ(find_first("D:\\*.*", 0x37, fd), path_not_found);
        EXPECT_EQ(change_directory("D:\\"), path_not_found);
        // For the same missing directory disk_free answers invalid_drive, where the search and the
        // change of directory answer path_not_found.
        EXPECT_EQ(disk_free(3, free_bytes), invalid_drive);
        EXPECT_EQ(g_handler_calls, 3);
    }
    // Selecting the drive needs no disk.
    EXPECT_EQ(set_current_drive(3), ok);
    EXPECT_EQ(current_drive(), 3);
    EXPECT_EQ(set_current_drive(2), ok);

    g_answer = CriticalAnswer::retry;
    // The handler makes the directory on exactly its second call, so the count has to start from
    // zero here; left at 3 it would pass that point and each retry would find the drive still
    // missing.
    g_handler_calls = 0;
    // The first two attempts fail and ask; the directory appears during the second question, and
    // the third attempt finds it. It is an empty root without dot entries, hence no_more_files and
    // not ok.
    EXPECT_EQ(find_first("D:\\*.*", 0x37, fd), no_more_files);
    EXPECT_EQ(g_handler_calls, 2);
}

TEST_F(DosTree, DriveNotReadyAbortEndsTheProgram) {
    g_missing_dir = at("floppy");
    map_drives("C=" + root + ";D=" + g_missing_dir);
    set_critical_handler(scripted_handler);
    // Seven differs from the 1 that TearDown puts back, so the check shows that the code set here
    // is the one used.
    set_critical_abort_exit_code(7);
    g_answer = CriticalAnswer::abort;
    FindData fd;
    // The call runs in a child process, because the abort ends the process that makes it; the test
    // itself goes on.
    EXPECT_EXIT(find_first("D:\\*.*", 0x37, fd), ::testing::ExitedWithCode(7), "");
}

TEST_F(DosTree, FileOperations) {
    touch("Doc/Report Draft.txt", "hello");
    touch("Doc/keep.txt", "k");
    // D is a directory inside C, so both letters reach the same files on one host file system.
    map_drives("C=" + root + ";D=" + root + "/Doc");
    ASSERT_EQ(set_current_drive(2), ok);
    int err = -1;

    std::FILE* f = open_file("\\doc\\REPORT~1.TXT", "rb", err);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(err, ok);
    // Zeroed and longer than the five bytes read, so the text is terminated when it is made into a
    // string.
    char buf[8] = {};
    EXPECT_EQ(std::fread(buf, 1, sizeof buf, f), 5u);
    EXPECT_EQ(std::string(buf), "hello");
    std::fclose(f);

    EXPECT_EQ(open_file("\\doc\\none.txt", "rb", err), nullptr);
    EXPECT_EQ(err, file_not_found);
    EXPECT_EQ(open_file("\\doc", "rb", err), nullptr);
    EXPECT_EQ(err, access_denied);
    EXPECT_EQ(open_file("\\nodir\\out.one", "wb", err), nullptr);
    EXPECT_EQ(err, path_not_found);
    f = open_file("\\DOC\\OUT.ONE", "wb", err);
    ASSERT_NE(f, nullptr);
    std::fputs("xyz", f);
    std::fclose(f);
    EXPECT_TRUE(fs::exists(at("Doc/OUT.ONE")));
    EXPECT_TRUE(file_exists("\\doc\\out.one"));
    EXPECT_FALSE(file_exists("\\doc"));

    // An existing target is refused, where the host's own rename would replace it.
    EXPECT_EQ(rename_file("\\doc\\out.one", "\\doc\\keep.txt"), access_denied);
    // The drive letters decide, not the disk: both paths lie in the same host file system and the
    // rename is still refused.
    EXPECT_EQ(rename_file("\\doc\\out.one", "D:\\moved.one"), not_same_device);
    EXPECT_EQ(rename_file("\\doc\\gone.one", "\\doc\\x.one"), file_not_found);
    EXPECT_EQ(rename_file("\\doc\\out.one", "\\doc\\Moved.one"), ok);
    EXPECT_TRUE(fs::exists(at("Doc/Moved.one")));

    ASSERT_EQ(::chmod(at("Doc/keep.txt").c_str(), 0444), 0);
    // On the host, deleting depends on the rights of the directory and not on those of the file,
    // so the refusal has to come from the layer's own look at the read-only attribute.
    EXPECT_EQ(delete_file("\\doc\\keep.txt"), access_denied);
    EXPECT_EQ(delete_file("\\doc"), access_denied);
    EXPECT_EQ(delete_file("\\doc\\moved.one"), ok);
    EXPECT_FALSE(fs::exists(at("Doc/Moved.one")));
    EXPECT_EQ(delete_file("\\doc\\moved.one"), file_not_found);
}

TEST_F(DosTree, CurrentDirectoryShowsTheAliasOfACaseTwin) {
    make_dir("WORK");
    make_dir("Work/src");
    ASSERT_EQ(::chdir(at("Work/src").c_str()), 0);
    map_drives("C=" + root);
    // The two directories differ only in case. WORK sorts first in byte order and keeps the plain
    // name, so Work can only be reached and shown as WORK~1.
    EXPECT_EQ(current_full_directory(), "C:\\WORK~1\\SRC");
    EXPECT_EQ(change_directory("\\work"), ok);
    EXPECT_EQ(fs::current_path(), at("WORK"));
    EXPECT_EQ(change_directory("\\work~1"), ok);
    EXPECT_EQ(fs::current_path(), at("Work"));
}

TEST_F(DosTree, HostNamesInUtf8AreCodePage437OnTheDosSide) {
    touch("r\xc3\xa9sum\xc3\xa9.txt", "cv");
    touch("na\xc3\xafve directory name/x.txt");
    map_drives("C=" + root);
    ASSERT_EQ(set_current_drive(2), ok);
    FindData fd;
    ASSERT_EQ(find_first("*.TXT", 0x37, fd), ok);
    // Only ASCII letters are raised in a short name: the accented letter stays 82h although the
    // code page has its capital at 90h. The entry keeps the UTF-8 host name beside it.
    EXPECT_EQ(fd.entry.name, "R\x82SUM\x82.TXT");
    EXPECT_EQ(fd.entry.host_name, "r\xc3\xa9sum\xc3\xa9.txt");
    std::string host;
    // Typed in code page 437, by full name in either case or by alias.
    for (const char* typed : {"r\x82sum\x82.txt", "R\x82SUM\x82.TXT", "\\NA\x8BVED~1\\X.TXT", "na\x8Bve directory name\\x.txt"}) {
        EXPECT_EQ(host_path(typed, host), ok) << typed;
    }
    EXPECT_EQ(host_path("r\x82sum\x82.txt", host), ok);
    EXPECT_EQ(host, at("r\xc3\xa9sum\xc3\xa9.txt"));
    std::string full;
    EXPECT_EQ(full_path("na\x8Bve directory name\\x.txt", full), ok);
    // The alias counts the accented letter as one character: with the space dropped, the first six
    // are N, A, 8Bh, V, E and D.
    EXPECT_EQ(full, "C:\\NA\x8BVED~1\\X.TXT");
    // A new name typed in code page 437 is made as its UTF-8 host name.
    int err = -1;
    std::FILE* f = open_file("\x82-\x81.888", "wb", err);
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_TRUE(fs::exists(at("\xc3\xa9-\xc3\xbc.888")));
}

TEST_F(DosTree, EveryLetterWithACaseMatchesBothWays) {
    touch("r\xc3\xa9sum\xc3\xa9.txt", "cv");
    touch("\xc3\x85SA.TXT", "x");  // capital A with ring, then ASCII
    map_drives("C=" + root);
    std::string host;
    // RÉSUMÉ.TXT, résumé.TXT and Résumé.txt typed in code page 437; åsa.txt.
    for (const auto& [typed, found] :
         {std::pair{"R\x90SUM\x90.TXT", "r\xc3\xa9sum\xc3\xa9.txt"}, std::pair{"r\x82sum\x82.TXT", "r\xc3\xa9sum\xc3\xa9.txt"},
          std::pair{"R\x82sum\x82.txt", "r\xc3\xa9sum\xc3\xa9.txt"}, std::pair{"\x86sa.txt", "\xc3\x85SA.TXT"}}) {
        EXPECT_EQ(host_path(typed, host), ok) << typed;
        EXPECT_EQ(host, at(found)) << typed;
    }
    // Storing under the capital form replaces the file, it makes no twin.
    int err = -1;
    std::FILE* f = open_file("R\x90SUM\x90.TXT", "wb", err);
    ASSERT_NE(f, nullptr);
    std::fputs("new", f);
    std::fclose(f);
    EXPECT_EQ(support::read_file(at("r\xc3\xa9sum\xc3\xa9.txt")), "new");
    // Two files were made and two must remain; a third would mean the capital spelling had created
    // a file of its own. The count has to come before the next file is added.
    EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 2);
    // A letter beyond ASCII never meets an ASCII one (the Kelvin sign is no K).
    touch("\xe2\x84\xaa" "ey");
    EXPECT_EQ(host_path("KEY", host), file_not_found);
    // Names equal but for a letter beyond ASCII are twins: the second gets an alias.
    EXPECT_EQ(short_names({"r\xc3\xa9sum\xc3\xa9", "R\xc3\x89SUM\xc3\x89"}), (Names{"R\x82SUM\x82~1", "R\x90SUM\x90"}));
    EXPECT_EQ(short_names({"\xc3\xa9", "e"}), (Names{"\x82", "E"}));
}

// Waits until what was just made is older than the host's stamps can blur,
// so the layer may keep what it learns of the tree.
void let_the_tree_settle() { std::this_thread::sleep_for(std::chrono::milliseconds(40)); }

TEST_F(DosTree, EachDirectoryIsReadOnceWhileItStaysAsItWas) {
    touch("a/b/c/d/file.txt");
    touch("a/b/c/d/other.exe");
    // Makes a parent so large that reading it for one child would be costly; the count further
    // down shows that it is not read.
    for (int i = 0; i < 5000; ++i) touch("big/entry" + std::to_string(i));
    touch("big/small/one.txt");
    touch("big/Twin/x");
    touch("big/twin/y");
    // Without the wait the directories would be too fresh for their contents to be kept, and the
    // counts of reads below could go over their limits.
    let_the_tree_settle();
    ASSERT_EQ(::chdir(at("a/b/c/d").c_str()), 0);
    map_drives("C=" + root);
    // What a listing does: the directory's path, changes to it, a search.
    const auto listing = [](const std::string& dir) {
        std::string full;
        // Three rounds over the same directories: if each look read them again, the count would go
        // well past the limits checked below.
        for (int round = 0; round < 3; ++round) {
            EXPECT_EQ(full_directory(2, full), ok);
            EXPECT_EQ(change_directory(dir), ok);
            EXPECT_EQ(full_directory(2, full), ok);
            FindData fd;
            EXPECT_EQ(find_first(dir + "\\*.*", 0x37, fd), ok);
            while (find_next(fd) == ok) {
            }
            EXPECT_EQ(change_directory("C:\\A\\B\\C\\D"), ok);
        }
        return full;
    };
    // The counter keeps running, so only the difference across a listing says anything.
    std::size_t before = directory_reads();
    EXPECT_EQ(listing("C:\\A\\B\\C\\D"), "C:\\A\\B\\C\\D");
    EXPECT_LE(directory_reads() - before, 5u);  // the root, A, B, C and D at most
    // Under a parent of thousands of entries, the parent is not read at all.
    before = directory_reads();
    EXPECT_EQ(listing("C:\\BIG\\SMALL"), "C:\\BIG\\SMALL");
    // The one read is SMALL itself. Going back to D costs nothing, as the first listing has
    // already learned that path.
    EXPECT_EQ(directory_reads() - before, 1u);
    // Twins but for case there still resolve and show as a read would.
    std::string host;
    // Twin sorts before twin and takes the plain name. Only Twin holds x, so finding X proves the
    // right one of the two was entered.
    EXPECT_EQ(host_path("C:\\BIG\\TWIN\\X", host), ok);
    EXPECT_EQ(change_directory("C:\\BIG\\twin~1"), ok);
    EXPECT_EQ(current_full_directory(), "C:\\BIG\\TWIN~1");
    EXPECT_EQ(fs::current_path(), at("big/twin"));
    // A change is seen at the next look.
    touch("a/b/c/d/new.txt");
    // The directory was read and kept above, so finding the new file shows that what is kept gives
    // way once the directory changes.
    EXPECT_EQ(found("C:\\A\\B\\C\\D\\N*.*", 0x37), (Names{"NEW.TXT"}));
    fs::rename(at("a/b/c/d/new.txt"), at("a/b/c/d/renamed.txt"));
    EXPECT_EQ(found("C:\\A\\B\\C\\D\\*.TXT", 0x37), (Names{"FILE.TXT", "RENAMED.TXT"}));
}

TEST_F(DosTree, SearchLooksAtEachEntryOnlyWhenItIsReached) {
    touch("a.txt");
    touch("b.txt");
    touch("c.txt");
    map_drives("C=" + root);
    FindData fd;
    ASSERT_EQ(find_first("C:\\*.TXT", 0x37, fd), ok);
    EXPECT_EQ(fd.entry.name, "A.TXT");
    // An entry gone after the directory was read is passed over, not made up.
    fs::remove(at("b.txt"));
    fs::resize_file(at("c.txt"), 5);
    ASSERT_EQ(find_next(fd), ok);
    EXPECT_EQ(fd.entry.name, "C.TXT");
    // The file was empty when the search began; a size of 5 shows that its details were fetched on
    // reaching it.
    EXPECT_EQ(fd.entry.size, 5u);
    EXPECT_EQ(find_next(fd), no_more_files);
}

TEST_F(DosTree, JoinedDirectoryStandsInTheDrivesTree) {
    make_dir("c");
    make_dir("elsewhere/base/666");
    touch("elsewhere/base/666/Week.666", "1");
    map_drives("C=" + root + "/c");
    // C has no LOTTO directory of its own and the joined tree lies outside C's, so each hit below
    // can come only from the join.
    ASSERT_EQ(join_directory("C:\\LOTTO", at("elsewhere/base")), ok);
    std::string host;
    EXPECT_EQ(host_path("c:\\lotto\\666\\week.666", host), ok);
    EXPECT_EQ(host, at("elsewhere/base/666/Week.666"));
    EXPECT_EQ(found("C:\\LOTTO\\666\\*.*", 0x37), (Names{".", "..", "WEEK.666"}));
    EXPECT_EQ(change_directory("\\LOTTO\\666"), ok);
    EXPECT_EQ(fs::current_path(), at("elsewhere/base/666"));
    // The process stands outside C's host directory, yet the path is shown through the join, and
    // going up from there leads to C:\LOTTO and not to the host parent.
    EXPECT_EQ(current_full_directory(), "C:\\LOTTO\\666");
    EXPECT_EQ(change_directory(".."), ok);
    EXPECT_EQ(current_full_directory(), "C:\\LOTTO");
    // The join stays over a reload of the map, and a new one replaces it.
    reload_drive_map();
    EXPECT_EQ(host_path("\\LOTTO\\666\\WEEK.666", host), ok);
    make_dir("gone");
    // Joining a directory that does not exist succeeds; the error comes when a path through it is
    // used. This also shows that the old target is gone.
    ASSERT_EQ(join_directory("C:\\LOTTO", at("gone/missing")), ok);
    EXPECT_EQ(host_path("\\LOTTO\\666\\WEEK.666", host), path_not_found);
    EXPECT_EQ(join_directory("Q:\\LOTTO", root), invalid_drive);
    // The root of a drive cannot be replaced by a join; only a name below it can.
    EXPECT_EQ(join_directory("C:\\", root), path_not_found);
}

