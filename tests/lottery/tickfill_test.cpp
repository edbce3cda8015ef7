/*
 * Checks the number drawing on two levels: draw_from_pool and sort_grids called directly, then the
 * whole tickfill program driven by keys on a headless screen. A screen test writes its pool to
 * VEERTIG2, hands over a script of key presses, and afterwards reads back screen cells, beeps or
 * the stored form. The drawing tests use pools with exactly as many distinct values as a grid
 * needs, so the sorted result is known whatever order the draw takes.
 */
#include <gtest/gtest.h>

#include <set>

#include "lottery/elements.h"
#include "lottery/form_file.h"
#include "lottery/tickfill.h"
#include "lotto_fixture.h"

using namespace lottery;
using lotto_test::LottoScreen;

namespace {

// Answers for the seven joker prompts that come before the draw; the Lotto8 test reads them back
// as 1 to 7 in the stored form.
const std::vector<std::string> joker = {"1", "2", "3", "4", "5", "6", "7"};

}  // namespace

TEST(DrawFromPool, EveryEntryCanBeDrawnTheLastIncluded) {
    NumberPool pool{{10, 20, 30}};
    std::mt19937 generator(7);
    std::set<float> seen;
    // With even draws the chance of missing a given entry 200 times is (2/3)^200, so a missing 30
    // points to an index range that stops one short.
    for (int i = 0; i < 200; ++i) seen.insert(draw_from_pool(pool, generator));
    EXPECT_EQ(seen, (std::set<float>{10, 20, 30}));
}

TEST(SortGrids, EachGridAscendingWithoutMovingBetweenGrids) {
    LottoForm six;
    six.kind = FormKind::Lotto6;
    // Counting down gives the first grid 60 to 55 and the second 54 to 49; a sort across the whole
    // vector would put 1 in front.
    for (int i = 60; i >= 1; --i) six.numbers.push_back(static_cast<float>(i));
    sort_grids(six);
    // Seven values reach one past the first grid: 49 is the smallest of the second grid, so the
    // sort kept to its six.
    EXPECT_EQ(std::vector<float>(six.numbers.begin(), six.numbers.begin() + 7),
              (std::vector<float>{55, 56, 57, 58, 59, 60, 49}));
    EXPECT_EQ(six.numbers.back(), 6);
    LottoForm sorted = six;
    sort_grids(sorted);  // sorting again changes nothing
    EXPECT_EQ(sorted.numbers, six.numbers);

    LottoForm eight;
    eight.kind = FormKind::Lotto8;
    // An 8-form is a single grid. Sorted in sixes it would come out as 1 2 3 5 7 8 4 6.
    eight.numbers = {8, 3, 5, 1, 7, 2, 6, 4};
    sort_grids(eight);
    EXPECT_EQ(eight.numbers, (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8}));
}

class Tickfill : public LottoScreen {
protected:
    void SetUp() override {
        LottoScreen::SetUp();
        set_fixed_seed(11);
    }
    void TearDown() override {
        // The seed would outlast this fixture object and steer the draws of later tests, so it is
        // cleared again.
        set_fixed_seed(std::nullopt);
        LottoScreen::TearDown();
    }
    static void run(const std::function<void()>& script) { run_script(run_tickfill, script); }
    // The numbers that lead the rows from `first` down to the first blank row.
    static std::vector<float> drawn_rows(int first) {
        std::vector<float> values;
        // Stops at the first row of 80 spaces or after row 25. Duplicates on the screen are kept,
        // so the result can be longer than the grid.
        for (int r = first; r <= 25 && row(r) != std::string(80, ' '); ++r) values.push_back(value_of(row(r)));
        return values;
    }
};

TEST_F(Tickfill, StartUpScreenCountsThePool) {
    // The leading 3 is the count and the entries follow; commas and line ends both separate them.
    write_file("VEERTIG2", "3\r\n5,6\r\n7\r\n");
    run([] {});
    EXPECT_SHOWN(3, 3, "\xBA   L O T T O   -   42         \xBA");
    EXPECT_SHOWN(10, 20, "\xBA      Invullen van formulieren             \xBA");
    EXPECT_SHOWN(14, 20, "\xBA      GETALLEN : 3 ");
    EXPECT_SHOWN(18, 20, "\xBA      Duw op een toets...........          \xBA");

    run([] { press(" "); });
    EXPECT_SHOWN(3, 5, "\xBA INVULLEN VAN LOTTO-FORMULIEREN \xBA");
    EXPECT_SHOWN(12, 20, "\xBA 3 - NAAR << MSDOS >>       \xBA");
    EXPECT_EQ(attr_at(25, 1), 0x70u);  // cleared in the colours of the start-up screen
}

TEST_F(Tickfill, PoolFileFailuresEndTheProgram) {
    EXPECT_THROW(run_tickfill(), LottoError);
    // The first number says how many entries must follow: "3 1 2" is one short and fails, while
    // "0" asks for none and loads.
    const struct {
        const char* text;
        bool loads;
    } cases[] = {
        {"3 1 2 3", true}, {"3 1 2", false}, {"", false},
        {"101", false},    {"0", true},      {"2.5 1 2", true},
    };
    for (const auto& c : cases) {
        platform::start_headless();
        write_file("VEERTIG2", c.text);
        if (c.loads) {
            EXPECT_NO_THROW(load_number_pool()) << c.text;
        } else {
            EXPECT_THROW(load_number_pool(), LottoError) << c.text;
        }
    }
    write_file("VEERTIG2", "2.5 1 2");
    EXPECT_EQ(load_number_pool().entries, (std::vector<float>{1, 2}));
}

TEST_F(Tickfill, JokerDigits) {
    write_file("VEERTIG2", "8 1 2 3 4 5 6 7 8");
    run([] {
        press(" 1");
        // -1 is taken as the first digit, 10 is refused and the second digit asked again one row
        // lower, then 2.5 and 3 are taken, which leaves the fourth prompt on row 13.
        type_lines({"-1", "10", "2.5", "3"});
    });
    EXPECT_SHOWN(3, 10, "\xBA Geef het Joker-nummer: \xBA");
    EXPECT_SHOWN(3, 50, "\xBA L O T T O  - 6  \xBA");
    EXPECT_SHOWN(9, 1, " 1e Getal: -1 ");
    EXPECT_SHOWN(10, 1, " 2e Getal: 10 ");
    EXPECT_SHOWN(11, 1, " 2e Getal: 2.5 ");
    EXPECT_SHOWN(13, 1, " 4e Getal: ");
    EXPECT_EQ(attr_at(13, 1), 0x1Fu);

    run([] {
        press(" 2");
        type_lines({"12345", "1"});
    });
    EXPECT_SHOWN(8, 3, "1e Getal: 1     ");  // asked again at the same place
    EXPECT_EQ(attr_at(8, 3), 0x70u);
    run([] {
        press(" 2");
        type_lines({std::string(60, '5'), "1"});
    });
    // The answer starts in column 13, so sixty fives reach column 72; the 11 characters and 67
    // blanks expected from column 3 end at column 80.
    EXPECT_SHOWN(8, 3, "1e Getal: 1" + std::string(67, ' '));  // wiped up to the edge
    EXPECT_SHOWN(9, 3, "2e Getal: ");
    EXPECT_EQ(attr_at(25, 80), 0x37u);

    run([] {
        press(" 1");
        type_lines({"100"});
    });
    EXPECT_SHOWN(3, 5, "\xBA INVULLEN VAN LOTTO-FORMULIEREN \xBA");
}

TEST_F(Tickfill, Lotto8DrawingReplacesDuplicatesAndStoresSorted) {
    write_file("VEERTIG2", "9 8 7 6 5 4 3 2 1 8");
    auto drawing = [] {
        press(" 2");
        type_lines(joker);
        press("J");
    };
    run(drawing);
    EXPECT_SHOWN(3, 20, "\xBA INVULLEN VAN HET 8-FORMULIER \xBA");
    const std::vector<float> drawn = drawn_rows(5);
    // Each entry of the pool drawn, and duplicates shown before their replacement.
    EXPECT_EQ(std::set<float>(drawn.begin(), drawn.end()).size(), 8u);
    // Whether a duplicate turns up depends on the sequence of draws, which the seed set in SetUp
    // fixes.
    EXPECT_GT(drawn.size(), 8u);
    EXPECT_SHOWN(15, 10, " DE IN TE VULLEN GETALLEN ZIJN :  1  2  3  4  5  6  7  8 ");
    EXPECT_SHOWN(22, 20, "DUW OP EEN TOETS");

    // The empty line answers DUW OP EEN TOETS and brings up the name prompt.
    auto naming = [&] {
        drawing();
        type_lines({""});
    };
    run(naming);
    EXPECT_SHOWN(5, 3, " GEEF DE NAAM VAN JE 8-fORMULIER ");
    EXPECT_EQ(platform::headless_beeps(), 3);

    // An empty name sorts again, with its message and beeps.
    run([&] {
        naming();
        type_lines({""});
    });
    EXPECT_EQ(platform::headless_beeps(), 6);

    run([&] {
        naming();
        type_lines({"gok"});
    });
    EXPECT_SHOWN(3, 5, "\xBA INVULLEN VAN LOTTO-FORMULIEREN \xBA");
    const LottoForm form = read_form_file(FormKind::Lotto8, "gok");
    EXPECT_EQ(form.joker, (std::vector<float>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(form.numbers, (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(Tickfill, Lotto6DrawingGridByGrid) {
    write_file("VEERTIG2", "7 6 5 4 3 2 1 6");
    auto first_grid = [] {
        press(" 1");
        type_lines(joker);
        press("J");
        type_lines({""});
    };
    run(first_grid);
    EXPECT_SHOWN(2, 10, " INVULLEN VAN HET 6-FORMULIER ");
    EXPECT_SHOWN(5, 10, " 1 e Rooster                 Duw op << RETURN >>");
    const std::vector<float> drawn = drawn_rows(7);
    EXPECT_EQ(std::set<float>(drawn.begin(), drawn.end()).size(), 6u);
    EXPECT_SHOWN(18, 10, " LOTTO-6 : DE IN TE VULLEN GETALLEN ZIJN :  1  2  3  4  5  6 ");
    EXPECT_SHOWN(22, 20, " DUW OP << RETURN >> ");

    platform::start_headless();
    first_grid();
    // Each grid takes two returns, one to start its draw and one to leave its result. first_grid
    // gave the first of these for grid 1, so each pair here closes grid g - 1 and draws grid g;
    // the empty line after the loop closes grid 10.
    for (int g = 2; g <= 10; ++g) type_lines({"", ""});
    type_lines({"", "zes"});
    // Choice 3 ends the program, so run_tickfill returns by itself and can be called directly.
    press("3");
    run_tickfill();
    const LottoForm form = read_form_file(FormKind::Lotto6, "zes");
    for (int g = 0; g < 10; ++g)
        EXPECT_EQ(std::vector<float>(form.numbers.begin() + 6 * g, form.numbers.begin() + 6 * g + 6),
                  (std::vector<float>{1, 2, 3, 4, 5, 6}))
            << g;
}

TEST_F(Tickfill, TooFewDistinctValuesGoBackToTheMenu) {
    // Eight entries but six distinct values: enough for a grid of six, while an 8-form could never
    // be filled without a repeat.
    write_file("VEERTIG2", "8 1 1 2 3 4 5 6 6");
    run([] { press(" 2"); });
    EXPECT_SHOWN(10, 15, "\xBA TE WEINIG VERSCHILLENDE GETALLEN IN VEERTIG2 \xBA");
    run([] { press(" 2 "); });
    EXPECT_SHOWN(3, 5, "\xBA INVULLEN VAN LOTTO-FORMULIEREN \xBA");
    run([] { press(" 1"); });  // six distinct values fill a grid
    EXPECT_SHOWN(3, 50, "\xBA L O T T O  - 6  \xBA");
}

TEST_F(Tickfill, ANameTheFormCannotBeStoredUnderIsAskedAgain) {
    write_file("VEERTIG2", "8 1 2 3 4 5 6 7 8");
    write_file("888/vast.888", "old");
    std::filesystem::permissions(base_ / "888/vast.888", std::filesystem::perms::owner_read);
    auto named = [](const std::vector<std::string>& names) {
        // Captured by value, because the script is called after the parameter it came from is
        // gone.
        return [names] {
            press(" 2");
            type_lines(joker);
            press("J");
            type_lines({""});
            type_lines(names);
        };
    };
    for (const char* name : {"c:d", ".verborgen", "a/b", "vast"}) {
        run(named({name}));
        EXPECT_SHOWN(10, 20, "\xBA FOUTIEVE FILE-NAAM !!! \xBA") << name;
        EXPECT_SHOWN(5, 3, " GEEF DE NAAM VAN JE 8-fORMULIER ") << name;
        // Three beeps come with the sorted numbers, as in the Lotto8 test, and the fourth with the
        // refused name.
        EXPECT_EQ(platform::headless_beeps(), 4) << name;
    }
    EXPECT_EQ(read_file("888/vast.888"), "old");

    run(named({"c:d", "vast", "goed"}));
    EXPECT_SHOWN(3, 5, "\xBA INVULLEN VAN LOTTO-FORMULIEREN \xBA");
    EXPECT_EQ(read_form_file(FormKind::Lotto8, "goed").numbers, (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8}));
    // The two entries are vast.888 and goed.888, so the refused names left no file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(base_ / "888"),
                            std::filesystem::directory_iterator()), 2);

    // Without the form folder no name will do; "M" still leads to the menu.
    std::filesystem::remove_all(base_ / "888");
    run(named({"weg"}));
    EXPECT_SHOWN(10, 20, "\xBA FOUTIEVE FILE-NAAM !!! \xBA");
    run(named({"weg", "m"}));
    EXPECT_SHOWN(3, 5, "\xBA INVULLEN VAN LOTTO-FORMULIEREN \xBA");
}
