/*
 * Calls the listing's name, sort, filter, colour, size and packer functions in-process, without
 * running the program. The tests share the globals options, run_state and entry_table, so the
 * options a test relies on must be in place before it builds entries. The table tests fill a
 * vector, copy it into the table, call one function and read the table back. The last test uses
 * real files on a mapped drive and compares the process's read count before and after.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>

#include "lister/entries.h"
#include "lister/filetypes.h"
#include "lister/output.h"
#include "lister/state.h"
#include "platform/dos.h"
#include "platform/lineconsole.h"
#include "support/environment.h"
#include "support/files.h"

using namespace lister;

namespace {

// The table counts from 1, so vector entry i goes to slot i + 1. Slots past the new count keep
// what an earlier test left there.
void fill_table(const std::vector<DirEntry>& entries) {
    run_state.entry_count = static_cast<int>(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) entry_table[i + 1] = entries[i];
}

// The name is laid out under the options in force at the call, so set option_flags first.
DirEntry file(const std::string& dos_name, std::int64_t size = 0, std::uint8_t attr = 0x20) {
    DirEntry e;
    e.attribute = attr;
    e.size = size;
    e.display_name = format_display_name(dos_name, attr & 0x10, options.option_flags);
    return e;
}

std::vector<std::string> names() {
    std::vector<std::string> out;
    for (int i = 1; i <= run_state.entry_count; ++i) out.push_back(entry_table[static_cast<std::size_t>(i)].display_name);
    return out;
}

// A layout is twelve characters: eight for the name, a blank, three for the extension. A directory
// without the 0x04 flag starts with a byte of value 1, which pushes the name one place right and
// uses up the blank.
TEST(DisplayName, Layout) {
    EXPECT_EQ(format_display_name("COMMAND.COM", false, 0), "COMMAND  COM");
    EXPECT_EQ(format_display_name("A.C", false, 0), "A        C  ");
    EXPECT_EQ(format_display_name("README", false, 0), "README      ");
    EXPECT_EQ(format_display_name(".", true, 0x04), ".           ");
    EXPECT_EQ(format_display_name("..", true, 0x04), "..          ");
    EXPECT_EQ(format_display_name("GAMES.ZIP", true, 0), "\x01GAMES   ZIP");
    EXPECT_EQ(format_display_name("..", true, 0), "\x01..         ");
    EXPECT_EQ(format_display_name("GAMES.ZIP", true, 0x04), "GAMES    ZIP");
}

// Pins the order of ties, which a stable sort would change. With 27 equal sizes, entry 2 trades
// places with 25, 3 with 24, down to 12 with 15, and 13 with 26; entries 1, 14 (the middle) and 27
// stay put.
TEST(Sort, EqualSizesComeInTheOrderOfThePartitionAndInsertionPass) {
    options.sort_key = sort_size;
    options.option_flags = flag_dirs_with_files;
    std::vector<DirEntry> entries;
    for (int i = 1; i <= 27; ++i) entries.push_back(file((i < 10 ? "E0" : "E") + std::to_string(i)));
    fill_table(entries);
    sort_entries();
    // One partition around the middle entry, then ranges short enough for
    // the insertion pass, which moves no equal entry.
    const int expected[] = {1,  25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 26, 14,
                            12, 11, 10, 9,  8,  7,  6,  5,  4,  3,  2,  13, 27};
    std::vector<std::string> want;
    for (int n : expected)
        want.push_back(format_display_name((n < 10 ? "E0" : "E") + std::to_string(n), false, 0));
    EXPECT_EQ(names(), want);

    // 26 entries are left to the insertion pass alone: scan order stays.
    entries.resize(26);
    fill_table(entries);
    sort_entries();
    EXPECT_EQ(entry_table[2].display_name, format_display_name("E02", false, 0));
    EXPECT_EQ(entry_table[26].display_name, format_display_name("E26", false, 0));
}

// The fixed seed gives the same entries on each run. Sizes take just 40 values, so 800 entries
// meet many ties, and neighbours may compare equal.
TEST(Sort, ManyEntriesEndInOrderUnderEveryKey) {
    std::mt19937 random(7);
    std::vector<DirEntry> entries;
    for (int i = 0; i < 800; ++i) {
        DirEntry e = file("F" + std::to_string(random() % 100000) + "." + std::to_string(random() % 50),
                          static_cast<std::int64_t>(random() % 40));
        e.stamp = static_cast<std::uint32_t>(random() % 1000) << 16;
        entries.push_back(e);
    }
    for (std::uint8_t key : {sort_name, sort_extension, sort_size, sort_date}) {
        SCOPED_TRACE(key);
        options.sort_key = key;
        // Reload the unsorted entries, or a later key would start from the previous key's order.
        fill_table(entries);
        sort_entries();
        for (int i = 2; i <= 800; ++i)
            ASSERT_LE(compare_entries(entry_table[static_cast<std::size_t>(i - 1)],
                                      entry_table[static_cast<std::size_t>(i)], key),
                      0);
    }
}

// The compares work on the padded names. Under the extension key an empty extension is three
// blanks and comes first, and equal extensions fall back on the name, as AB.C before B.C shows.
TEST(Sort, ExtensionKeyPutsBlanksFirstThenNames) {
    options.option_flags = flag_dirs_with_files;
    DirEntry ab_c = file("AB.C"), a_b = file("A.B"), b_c = file("B.C"), plain = file("Z");
    EXPECT_LT(compare_entries(a_b, ab_c, sort_name), 0);  // the blank after A sorts below B
    EXPECT_LT(compare_entries(plain, a_b, sort_extension), 0);
    EXPECT_LT(compare_entries(ab_c, b_c, sort_extension), 0);
    EXPECT_EQ(compare_entries(ab_c, ab_c, sort_extension), 0);
}

// The extension decides, even for a directory: TOOLS.EXE stays, while the dot entries go.
TEST(KeepExecutables, KeepsOnlyProgramsAndBatchFilesInOrder) {
    options.option_flags = 0;
    fill_table({file(".", 0, 0x10), file("..", 0, 0x10), file("TOOLS.EXE", 0, 0x10), file("A.TXT"),
                file("B.COM"), file("C.BAT"), file("D.BTM"), file("E.PAS"), file("F.EXE")});
    // Start from the opposite value, so that true can only come from the call that drops E.PAS.
    run_state.pas_absent = false;
    keep_executables();
    EXPECT_TRUE(run_state.pas_absent);
    EXPECT_EQ(names(), (std::vector<std::string>{"\x01TOOLS   EXE", "B        COM", "C        BAT",
                                                 "D        BTM", "F        EXE"}));
}

TEST(CollapseDuplicates, NeighboursWithEqualNamesBecomeOne) {
    options.option_flags = 0;
    fill_table({file("A", 1), file("A", 2), file("A", 3), file("B", 4), file("C", 5), file("C", 6)});
    collapse_duplicates();
    ASSERT_EQ(run_state.entry_count, 3);
    EXPECT_EQ(entry_table[1].size, 3);  // the last of a run stays
    EXPECT_EQ(entry_table[3].size, 6);
    // 3 + 4 + 6: the sizes of the dropped copies no longer count.
    EXPECT_EQ(total_size(), 13);
}

// A hidden directory is 8 even when its extension has a colour (ODD.EXE), but a hidden file takes
// its type's colour first (TEST.EXE is 11) and 8 when it has none (NOTES). Colour 143 is 128 + 15,
// the blink bit on bright white.
TEST(EntryColour, DirectoryAndHiddenStepsBeforeTheRules) {
    options.option_flags = flag_dirs_with_files;
    struct Case {
        const char* name;
        std::uint8_t attr;
        int colour;
        std::int64_t size;
    };
    const Case cases[] = {
        {"GAMES", 0x10, 9, -1},     {"GAMES.ZIP", 0x10, 14, -1}, {"SECRET", 0x12, 8, -1},
        {"ODD.EXE", 0x32, 8, -1},   {"TEST.EXE", 0x22, 11, 5},  {"NOTES", 0x02, 8, 5},
        {"FILE.CC", 0x20, 7, 5},    {"WORK.WQ1", 0x20, 13, 5},  {"BASE.DBT", 0x20, 6, 5},
        {"BOOT.BTM", 0x20, 12, 5},  {"A.TPL", 0x20, 2, 5},      {"X.ASM", 0x20, 3, 5},
        {"README.ROS", 0x20, 143, 5}, {"MYREADER", 0x20, 15, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each entry starts with size 5; entry_colour also turns a directory's size into -1, so
        // check the size after the call.
        DirEntry e = file(c.name, 5, c.attr);
        EXPECT_EQ(entry_colour(e, true), c.colour);
        EXPECT_EQ(e.size, c.size);
    }
    DirEntry dotted = file("X", 0);
    dotted.display_name = "README...ROS";
    EXPECT_EQ(entry_colour(dotted, true), 143);
}

// Nine characters are seven digits, a blank and a unit letter. Units go by thousands and round to
// the nearest, which can push a value into the next unit: 9,999,999,500,000 would round to
// 10000000 M, ten characters, so it becomes 10000 G.
TEST(SizeText, EveryUnitKeepsTheTextToNineCharacters) {
    const struct {
        std::int64_t size;
        const char* text;
    } cases[] = {
        {9'999'999, "9999999"},
        {10'000'000, "10000 K"},
        {999'999'999, "1000000 K"},
        {1'000'000'000, "1000 M"},
        {9'999'999'499'999, "9999999 M"},
        {9'999'999'500'000, "10000 G"},
        {12'000'000'000'000, "12000 G"},
        {9'999'999'499'999'999, "9999999 G"},
        {9'999'999'500'000'000, "10000 T"},
        {INT64_MAX, "9223372 T"},
    };
    for (const auto& c : cases) {
        const SizeText t = size_text(c.size);
        EXPECT_EQ(t.digits + t.suffix, c.text) << c.size;
    }
}

// PKLITE counts for both kinds and wins over LZ91, which needs the second argument to be true.
// Without a mark the result is still six blanks, so the column keeps its width.
TEST(PackerMark, SignaturesByKindAndOrder) {
    EXPECT_EQ(packer_mark("..PKLITE..LZ91", true), " PKLT ");
    EXPECT_EQ(packer_mark("..LZ91..", true), " LZ91 ");
    EXPECT_EQ(packer_mark("..LZ91..", false), "      ");
    EXPECT_EQ(packer_mark("PKLITE", false), " PKLT ");
    EXPECT_EQ(packer_mark("", true), "      ");
    EXPECT_EQ(packer_mark(std::string("\xFD\xF3\xA5\xFC\x8B\xF7\xBF\x00\x01\xAD\xAD\x8B\xE8\xB2\x10\xE9", 16), false),
              " DIET ");
}

}  // namespace

namespace {

// Bytes this process has read from files so far (rchar), or -1 when the
// host does not say. The count given is the one before this read itself.
long long bytes_read_so_far(long long& own) {
    std::ifstream io("/proc/self/io");
    std::string text((std::istreambuf_iterator<char>(io)), std::istreambuf_iterator<char>());
    // Reading this text adds its own length to the count, after the number in it was made; the
    // caller subtracts it.
    own = static_cast<long long>(text.size());
    const auto at = text.find("rchar: ");
    return at == std::string::npos ? -1 : std::stoll(text.substr(at + 7));
}

TEST(PackerMark, ReadsNoMoreOfTheFileThanItSearches) {
    support::TempDir dir("kiro_mark");
    support::write_file(dir / "big.exe", std::string(100, 'x') + "PKLITE" + std::string(9000, 'y'));
    support::write_file(dir / "small.com", std::string(40, 'z'));
    support::ScopedEnv drives("DOS_DRIVES", "C=" + dir.path());
    support::ScopedCwd cwd(dir.path());
    platform::dos::reload_drive_map();
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = ::open_memstream(&text, &size);
    platform::lineconsole::start(out);
    for (const auto& [name, length, limit] : {std::tuple{"BIG.EXE", 9106, 255}, std::tuple{"SMALL.COM", 40, 40}}) {
        long long own = 0, own_after = 0;
        const long long before = bytes_read_so_far(own);
        compression_mark(file(name, length));
        const long long after = bytes_read_so_far(own_after);
        if (before < 0 || after < 0) GTEST_SKIP() << "no read count from the host";
        // own is the text read just after the first count was taken, so it lies inside the
        // difference; own_after does not. For BIG.EXE the remainder must be 255 of its 9106 bytes,
        // which a block-wise buffered read would exceed.
        EXPECT_EQ(after - before - own, limit) << name;
    }
    platform::lineconsole::finish();
    std::fclose(out);
    EXPECT_NE(std::string(text, size).find(" PKLT "), std::string::npos);
    std::free(text);
    platform::dos::reload_drive_map();
}

}  // namespace
