/*
 * Checks how a lottery form travels to disk and back. A form's kind picks the folder and
 * extension, its name the file, and the content is one joker line followed by one number per line.
 * Tests store with write_form_file, then look at the raw bytes or read the form again; failures on
 * either path must arrive as LottoError. The cases also cover what happens to files already there:
 * case-insensitive matches, links, permissions and stores that break off halfway. Forms are
 * addressed by DOS paths that join_lotto_base ties to a host folder.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>

#include "lottery/form_file.h"
#include "lotto_fixture.h"
#include "platform/dos.h"

using namespace lottery;
using lotto_test::LottoScreen;
namespace fs = std::filesystem;

namespace {

// Gives a full form: 7 joker digits and 60 numbers, ten grids of six. The filler runs i % 42 + 1,
// so i = 41 gives 42 and i = 42 starts again at 1; the values stay within 1 to 42 but do not
// ascend inside every grid, which the file layer accepts.
LottoForm sample_lotto6() {
    LottoForm form;
    form.kind = FormKind::Lotto6;
    form.name = "week12";
    form.joker = {3, 0, 7, 1, 9, 9, 2};
    form.numbers = {4, 11, 17, 23, 30, 41};
    for (int i = 6; i < 60; ++i) form.numbers.push_back(static_cast<float>(i % 42 + 1));
    return form;
}

// One value per line, counting from 1, so the last value read also tells how many were consumed.
std::string values_text(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += " " + std::to_string(i) + " \r\n";
    return text;
}

// Stores the form as "acht" and "nieuw" with room for only a few bytes;
// true when both stores fail.
bool stores_refused_on_a_full_disk(LottoForm form) {
    // Without this, exceeding the size limit would kill the process by signal; ignored, the write
    // reports an error that can become a LottoError.
    std::signal(SIGXFSZ, SIG_IGN);
    // Eight bytes for both the soft and hard limit. The joker line alone is longer, so no form
    // fits.
    const rlimit few{8, 8};
    ::setrlimit(RLIMIT_FSIZE, &few);
    for (const char* name : {"acht", "nieuw"}) {
        form.name = name;
        try {
            write_form_file(form);
            return false;
        } catch (const LottoError&) {
        }
    }
    return true;
}

}  // namespace

using FormFile = LottoScreen;

TEST_F(FormFile, Lotto6FileHas61LinesInNumericTextForm) {
    const LottoForm form = sample_lotto6();
    write_form_file(form);
    const auto lines = file_lines("666/week12.666");
    // One joker line plus 60 number lines.
    ASSERT_EQ(lines.size(), 61u);
    EXPECT_EQ(lines[0], " 3  0  7  1  9  9  2 ");
    EXPECT_EQ(lines[1], " 4 ");
    EXPECT_EQ(lines[2], " 11 ");
    EXPECT_EQ(lines[3], " 17 ");

    const LottoForm back = read_form_file(FormKind::Lotto6, "week12");
    EXPECT_EQ(back.joker, form.joker);
    EXPECT_EQ(back.numbers, form.numbers);
    EXPECT_EQ(back.name, "week12");
}

TEST_F(FormFile, Lotto8FileHas9LinesAndKeepsTypedValues) {
    LottoForm form;
    form.kind = FormKind::Lotto8;
    form.name = "acht";
    form.joker = {0, 0, 0, 0, 0, 0, 0};
    // The file layer stores fractions and negative values as given; range checks belong to the
    // entry screens.
    form.numbers = {1, 2.5f, 3, 4, 5, 6, 7, -8};
    write_form_file(form);
    const auto lines = file_lines("888/acht.888");
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], " 0  0  0  0  0  0  0 ");
    EXPECT_EQ(lines[2], " 2.5 ");
    EXPECT_EQ(lines[8], "-8 ");
    EXPECT_EQ(read_form_file(FormKind::Lotto8, "acht").numbers, form.numbers);
}

TEST_F(FormFile, StoringUnderAnExistingNameReplacesTheFileWhole) {
    // Far longer than a form, and made of a digit that the numbers 1 to 8 lack, so any leftover of
    // the old content would show up below.
    write_file("888/acht.888", std::string(5000, '9'));
    LottoForm form;
    form.kind = FormKind::Lotto8;
    form.name = "acht";
    form.numbers = {1, 2, 3, 4, 5, 6, 7, 8};
    write_form_file(form);
    EXPECT_EQ(file_lines("888/acht.888").size(), 9u);
    EXPECT_EQ(read_file("888/acht.888").find('9'), std::string::npos);

    // A name that differs only in case is the same file on the PC: replaced,
    // not stored beside it.
    fs::remove(base_ / "888/acht.888");
    write_file("888/ACHT.888", std::string(5000, '9'));
    write_form_file(form);
    EXPECT_EQ(std::distance(fs::directory_iterator(base_ / "888"), fs::directory_iterator()), 1);
    EXPECT_EQ(file_lines("888/ACHT.888").size(), 9u);
    EXPECT_EQ(read_form_file(FormKind::Lotto8, "Acht").numbers, form.numbers);

    // So is one that differs in the case of a letter beyond ASCII (RÉSUMÉ).
    fs::remove(base_ / "888/ACHT.888");
    write_file("888/R\xc3\x89SUM\xc3\x89.888", std::string(5000, '9'));
    // Byte 0x82 is a lower-case é in code page 437, while the host file name holds the capital É
    // in UTF-8. The match therefore has to convert the character set and fold case as well.
    form.name = "r\x82sum\x82";
    write_form_file(form);
    EXPECT_EQ(std::distance(fs::directory_iterator(base_ / "888"), fs::directory_iterator()), 1);
    EXPECT_EQ(file_lines("888/R\xc3\x89SUM\xc3\x89.888").size(), 9u);
}

TEST_F(FormFile, AStoredFormKeepsItsModesAndLinksAndAReadOnlyOneIsKept) {
    LottoForm form;
    form.kind = FormKind::Lotto8;
    form.numbers = {1, 2, 3, 4, 5, 6, 7, 8};
    write_file("888/prive.888", "old");
    fs::permissions(base_ / "888/prive.888", fs::perms::owner_read | fs::perms::owner_write);
    write_file("elders/echt.888", "old");
    // The link target is relative to the 888 folder. Storing must write through the link: it stays
    // a link, and the file in elders receives the nine lines.
    fs::create_symlink("../elders/echt.888", base_ / "888/link.888");
    for (const char* name : {"prive", "link"}) {
        form.name = name;
        write_form_file(form);
    }
    EXPECT_EQ(fs::status(base_ / "888/prive.888").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(fs::is_symlink(base_ / "888/link.888"));
    EXPECT_EQ(file_lines("elders/echt.888").size(), 9u);

    write_file("888/vast.888", "old");
    // No write permission for anyone: the store must be refused and the old content left as it
    // was.
    fs::permissions(base_ / "888/vast.888", fs::perms::owner_read | fs::perms::group_read);
    form.name = "vast";
    EXPECT_THROW(write_form_file(form), LottoError);
    EXPECT_EQ(read_file("888/vast.888"), "old");
}

TEST_F(FormFile, ReadingRules) {
    const struct {
        const char* what;
        std::string text;
        bool readable;
    } cases[] = {
        {"joker on separate lines", values_text(7) + values_text(8), true},
        {"numbers sharing lines and commas", "1 2 3 4 5 6 7\r\n1,2,3 4\r\n5 , 6,7 8\r\n", true},
        {"surplus values ignored", values_text(20) + "garbage", true},
        {"end-of-file byte after the last line", values_text(15) + "\x1A", true},
        {"no line end after the last value", "1 2 3 4 5 6 7 1 2 3 4 5 6 7 8", true},
        {"one value short", values_text(14), false},
        {"values after an end-of-file byte do not count", values_text(14) + "\x1A 9\r\n", false},
        {"empty file", "", false},
    };
    // A Lotto8 form needs 7 + 8 = 15 values, however they are spread over lines. Each case stands
    // at or around that count: 14 fails, 15 passes, and a value behind the 0x1A byte cannot make
    // up for a missing one.
    for (const auto& c : cases) {
        write_file("888/t.888", c.text);
        if (c.readable) {
            EXPECT_NO_THROW(read_form_file(FormKind::Lotto8, "t")) << c.what;
        } else {
            EXPECT_THROW(read_form_file(FormKind::Lotto8, "t"), LottoError) << c.what;
        }
    }
    // Blanks and commas both separate, and a blank beside a comma adds no empty value: "5 , 6,7 8"
    // gives four numbers.
    write_file("888/t.888", "1 2 3 4 5 6 7\r\n1,2,3 4\r\n5 , 6,7 8\r\n");
    const LottoForm form = read_form_file(FormKind::Lotto8, "t");
    EXPECT_EQ(form.numbers, (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(FormFile, Lotto6NeedsAll67Values) {
    write_file("666/kort.666", values_text(66));
    EXPECT_THROW(read_form_file(FormKind::Lotto6, "kort"), LottoError);
    write_file("666/lang.666", values_text(70));
    // Reading stops after 7 + 60 values, so the last number is 67 although the file goes on to 70.
    EXPECT_EQ(read_form_file(FormKind::Lotto6, "lang").numbers.back(), 67);
}

TEST_F(FormFile, FailuresToFindOrCreate) {
    EXPECT_THROW(read_form_file(FormKind::Lotto6, "none"), LottoError);
    // The PC file system finds a name whatever its case.
    write_file("666/GROOT.666", values_text(67));
    EXPECT_NO_THROW(read_form_file(FormKind::Lotto6, "groot"));

    LottoForm form = sample_lotto6();
    // From the 666 folder this would climb two levels and land beside the scratch folder, which is
    // where the next check looks.
    form.name = "../../escape";
    EXPECT_THROW(write_form_file(form), LottoError);
    EXPECT_FALSE(fs::exists(base_.parent_path() / "escape.666"));

    form.name = "ok";
    // Storing does not create a missing form folder; it fails.
    fs::remove_all(base_ / "666");
    EXPECT_THROW(write_form_file(form), LottoError);
}

TEST_F(FormFile, AStoreThatFailsLeavesTheOldFileOrNone) {
    write_file("888/acht.888", "old");
    LottoForm form;
    form.kind = FormKind::Lotto8;
    form.numbers = {1, 2, 3, 4, 5, 6, 7, 8};
    // The disk fills up after a few bytes (in a child, so the limit stays there).
    EXPECT_EXIT(std::_Exit(stores_refused_on_a_full_disk(form) ? 0 : 1), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(read_file("888/acht.888"), "old");
    // Nothing else is left behind: no empty form, no half-written file.
    EXPECT_EQ(std::distance(fs::directory_iterator(base_ / "888"), fs::directory_iterator()), 1);
}

TEST_F(FormFile, NamesThatAreNotOneFileOfTheFolder) {
    LottoForm form = sample_lotto6();
    for (const char* name : {"a\\b", "a/b", "..\\x"}) {
        form.name = name;
        EXPECT_THROW(write_form_file(form), LottoError) << name;
    }
    EXPECT_TRUE(fs::is_empty(base_ / "666"));
}

TEST_F(FormFile, BaseFolderIsLottoDirElseLottoInHome) {
    // The form's path is always the DOS one; only the mapping to a host folder depends on the
    // environment.
    EXPECT_EQ(form_path(FormKind::Lotto8, "x"), "C:\\LOTTO\\888\\x.888");
    join_lotto_base();
    std::string host;
    EXPECT_EQ(platform::dos::host_path("C:\\LOTTO\\888", host), platform::dos::ok);
    EXPECT_EQ(host, base_.string() + "/888");
    // Copied into a string because the setenv below may invalidate the pointer from getenv. The
    // fixture looks after LOTTO_DIR but not HOME, so this test puts HOME back itself.
    const std::string saved_home = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", base_.c_str(), 1);
    ::unsetenv("LOTTO_DIR");
    fs::create_directories(base_ / "LOTTO/888");
    // The mapping is made by this call, so it has to be repeated after the environment changes.
    join_lotto_base();
    EXPECT_EQ(platform::dos::host_path("C:\\LOTTO\\888", host), platform::dos::ok);
    EXPECT_EQ(host, base_.string() + "/LOTTO/888");
    ::setenv("HOME", saved_home.c_str(), 1);
}
