/*
 * Covers the list of how often each of the 42 lottery numbers was drawn: reading the counts from
 * FREKW.DAT, choosing a colour by count, and laying the list out in columns. It then reaches the
 * same list through two programs, run_rezo and run_divodiru, driven by queued keys. FREKW.DAT is
 * looked up in the working directory, which the fixture sets to the scratch folder, so a test that
 * wants the list must write the file before starting the program.
 */
#include <gtest/gtest.h>

#include "lottery/form_file.h"
#include "lottery/frequency.h"
#include "lottery/rezo.h"
#include "lotto_fixture.h"

using namespace lottery;
using lotto_test::LottoScreen;

namespace {

// Mixes both separators, five values per line: commas between them and a line end after each
// fifth.
std::string counts_text(int count, float first = 1) {
    std::string text;
    for (int i = 0; i < count; ++i) text += number_text(first + static_cast<float>(i)) + (i % 5 == 4 ? "\r\n" : ",");
    return text;
}

}  // namespace

// Each band begins just above a whole number ending in 9, not at the round ten: 169.5 already
// takes the colours of 170, while 169 falls in the band below. From 69 down, zero and negative
// counts included, it is white on black.
TEST(ColourForCount, BandsAtTheirEdges) {
    const struct {
        float count;
        int fg, bg;
    } cases[] = {
        {170, 31, 4}, {169.5f, 31, 4}, {169, 30, 0}, {160, 30, 0}, {159, 14, 0}, {150, 14, 0},
        {140, 0, 5},  {130, 6, 7},     {120, 0, 2},  {110, 15, 14}, {100, 0, 4}, {90, 11, 0},
        {80, 13, 7},  {70, 6, 3},      {69.5f, 6, 3}, {69, 15, 0},  {0, 15, 0},  {-5, 15, 0},
    };
    for (const auto& c : cases) {
        const ColourPair pair = colour_for_count(c.count);
        EXPECT_EQ(pair.fg, c.fg) << c.count;
        EXPECT_EQ(pair.bg, c.bg) << c.count;
    }
}

using Frequency = LottoScreen;

TEST_F(Frequency, ReadsTheFirst42Values) {
    write_file("FREKW.DAT", counts_text(50));
    const FrequencyTable table = read_frequency_table();
    EXPECT_EQ(table[0], 1);
    EXPECT_EQ(table[41], 42);
    // One value short of 42 is an error, just like the missing file below.
    write_file("FREKW.DAT", counts_text(41));
    EXPECT_THROW(read_frequency_table(), LottoError);
    std::filesystem::remove(base_ / "FREKW.DAT");
    EXPECT_THROW(read_frequency_table(), LottoError);
}

TEST_F(Frequency, ListLayoutAndColours) {
    FrequencyTable table{};
    // Number k + 1 gets 5 * k, so a misplaced entry shows a wrong count: number 21 must read 100.
    // The first and last are then overridden to hit the top band and a fractional edge.
    for (int k = 0; k < 42; ++k) table[static_cast<std::size_t>(k)] = static_cast<float>(5 * k);
    table[0] = 170;
    table[41] = 69.5f;
    draw_frequency_list(table);
    EXPECT_SHOWN(9, 2, " 1- 170 ");
    EXPECT_EQ(attr_at(9, 2), 0xCFu);
    EXPECT_EQ(attr_at(9, 8), 0xCFu);
    EXPECT_SHOWN(10, 2, " 2- 5 ");
    EXPECT_EQ(attr_at(10, 2), 0x0Fu);
    EXPECT_SHOWN(18, 2, "10- 45 ");
    // Ten numbers per column on rows 9 to 18, so number 11 starts the second column at row 9.
    EXPECT_SHOWN(9, 15, "11- 50 ");
    EXPECT_SHOWN(9, 30, "21- 100 ");
    EXPECT_EQ(attr_at(9, 30), 0x40u);
    EXPECT_SHOWN(18, 45, "40- 195 ");
    EXPECT_SHOWN(9, 60, "41- 200 ");
    EXPECT_SHOWN(10, 60, "42- 69.5 ");
    EXPECT_EQ(attr_at(10, 60), 0x36u);
    EXPECT_SHOWN(11, 60, "   ");
    // The list changes colours per entry and must restore the base pair at the end.
    EXPECT_EQ(platform::current_attr(), 0x13u);
}

TEST_F(Frequency, RezoListScreen) {
    write_file("FREKW.DAT", counts_text(42, 100));
    run_script(run_rezo, [] { press("f"); });
    EXPECT_SHOWN(3, 5, "\xBA      GETAL - DIVODIRUIE         \xBA");
    EXPECT_EQ(attr_at(3, 6), 0x0Eu);
    EXPECT_SHOWN(9, 2, " 1- 100 ");
    EXPECT_SHOWN(22, 50, "\xBA DUW OP EEN TOETS ! \xBA");
    EXPECT_EQ(attr_at(22, 50), 0x76u);
    run_script(run_rezo, [] { press("fM"); });
    EXPECT_SHOWN(3, 4, "   LOTTO-FORMULIEREN REZO INVULLEN ");
}

TEST_F(Frequency, DivodiruMenuListAndEnd) {
    write_file("FREKW.DAT", counts_text(42));
    run_script(run_divodiru, [] {});
    EXPECT_SHOWN(3, 3, "\xBA   LOTTO -DIVODIRUIE    v2.01 \xBA");
    EXPECT_SHOWN(7, 20, "\xC9\xCD\xCD");
    EXPECT_SHOWN(7, 66, "\xBB");
    EXPECT_SHOWN(8, 20, "\xBA" + std::string(45, ' ') + "\xBA");
    EXPECT_SHOWN(9, 20, "\xBA  1   <F>REKWENTIE DER LOTTO-GETALLEN        \xBA");
    EXPECT_SHOWN(11, 20, "\xC8");
    EXPECT_SHOWN(16, 20, "\xBA  2   <E>INDE VAN PROGRAMMA                  \xBA");
    EXPECT_SHOWN(18, 66, "\xBC");
    EXPECT_EQ(attr_at(9, 21), 0x70u);

    run_script(run_divodiru, [] { press("1"); });
    EXPECT_SHOWN(4, 9, "\xBA    DIVODIRUIE DER GETALLEN   \xBA");
    EXPECT_SHOWN(10, 60, "42- 42 ");
    EXPECT_SHOWN(23, 40, "\xBA DUW OP EEN TOETS ! \xBA");
    EXPECT_EQ(platform::where_x(), 62);  // the cursor stays behind the bar

    // Set up by hand because run_script expects the keys to run out, whereas here the program must
    // return: F opens the list, the blank leaves it and E ends.
    platform::start_headless();
    write_file("FREKW.DAT", counts_text(42));
    press("f e");
    run_divodiru();
    EXPECT_EQ(row(3), std::string(80, ' '));
}

TEST_F(Frequency, DivodiruErrorScreenUntilTheFileExistsOr100) {
    run_script(run_divodiru, [] {});
    EXPECT_SHOWN(10, 20, "\xBA FOUTIEVE FILE-NAAM \xBA");
    EXPECT_SHOWN(20, 20, "\xBA   DUW OP [ENTER].  \xBA");
    EXPECT_EQ(attr_at(20, 21), 0x74u);

    // Enter brings the error back while the file is missing.
    run_script(run_divodiru, [] { type_lines({"", "7"}); });
    EXPECT_SHOWN(10, 20, "\xBA FOUTIEVE FILE-NAAM \xBA");

    platform::start_headless();
    // The empty line brings the error screen back; 100 then ends the program although the file is
    // still missing.
    type_lines({"", "100"});
    run_divodiru();  // ends
}
