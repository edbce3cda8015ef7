/*
 * Plays whole sessions of run_rezo from queued keys and checks the screen, the beeps and the
 * stored files. A session goes from the main menu to the choice of form, then joker, numbers, name
 * and review, and ends in a store or a way back. Lotto6 asks ten grids of six numbers, each
 * confirmed; Lotto8 asks eight numbers once. Most scripts stop on purpose in the middle: the run
 * ends when the keys are used up, and the screen at that moment is what gets checked. Numbers need
 * Enter, while menu choices and confirmations take a single key.
 */
#include <gtest/gtest.h>

#include "lottery/form_file.h"
#include "lottery/rezo.h"
#include "lotto_fixture.h"
#include "platform/keys.h"

using namespace lottery;
using lotto_test::LottoScreen;
namespace fs = std::filesystem;

namespace {

const std::vector<std::string> joker = {"3", "0", "7", "1", "9", "9", "2"};
const std::vector<std::string> eight = {"1", "2", "3", "4", "5", "6", "7", "8"};

// Six ascending numbers for grid g.
std::vector<std::string> grid_numbers(int g) {
    // Steps of three from g: grid 1 gives 1, 4, 7, 10, 13, 16 and grid 20 ends at 35. They ascend
    // and stay within 42 for each g used here, so the entry checks let them through.
    std::vector<std::string> out;
    for (int p = 0; p < 6; ++p) out.push_back(std::to_string(g + 3 * p));
    return out;
}

// Where the script leaves the program: at the next entry, at the same entry asked again, or back
// in the main menu.
enum Outcome { accepted, refused, main_menu };

}  // namespace

// Adds shortcuts that queue the keys for the early steps of a form. They do not run anything, so
// they belong inside a script passed to run, and in the order in which the program asks.
class Rezo : public LottoScreen {
protected:
    // The first key picks form entry in the main menu, the second the kind: 1 for Lotto6, 2 for
    // Lotto8. After the seven joker digits J confirms them, leaving the program at the first
    // number.
    static void start_form(char kind) {
        press(std::string("1") + kind);
        type_lines(joker);
        press("J");
    }
    // The parameters are seeds for grid_numbers, not positions in the form: type_grids(11, 20)
    // fills ten grids just as type_grids(1, 10) does.
    static void type_grids(int from, int to) {
        for (int g = from; g <= to; ++g) {
            type_lines(grid_numbers(g));
            press("J");
        }
    }
    static void run(const std::function<void()>& script) { run_script(run_rezo, script); }
    static bool at_main_menu() { return text_at(3, 4, 35) == "   LOTTO-FORMULIEREN REZO INVULLEN "; }
    static bool at_kind_menu() { return text_at(3, 6, 32) == " INVULLEN VAN LOTTO-FORMULIEREN "; }
};

// A value below 10 is accepted, negative or fractional too, but zero must be typed as exactly "0":
// "00", " 0" and an empty line also come to zero and are refused. 100 and M leave for the main
// menu, so 100 is not treated as a digit that is too large.
TEST_F(Rezo, JokerDigitChecks) {
    const struct {
        const char* typed;
        Outcome outcome;
    } cases[] = {
        {"0", accepted},     {"9", accepted},  {"-3", accepted},   {"2.5", accepted},
        {"00", refused},     {" 0", refused},  {"", refused},      {"x", refused},
        {"10", refused},     {"100", main_menu}, {"m", main_menu}, {"M", main_menu},
    };
    for (const auto& c : cases) {
        run([&] {
            press("11");
            type_lines({c.typed});
        });
        switch (c.outcome) {
        case accepted:
            EXPECT_SHOWN(11, 13, " 2e Getal: ") << c.typed;
            EXPECT_EQ(platform::headless_beeps(), 0) << c.typed;
            break;
        case refused:
            // The label of the first digit is still there and the row of the second is blank, so
            // the refused value did not move the entry on.
            EXPECT_SHOWN(9, 13, " 1e Getal: ") << c.typed;
            EXPECT_SHOWN(11, 13, "           ") << c.typed;
            EXPECT_EQ(platform::headless_beeps(), 1) << c.typed;
            break;
        case main_menu: EXPECT_TRUE(at_main_menu()) << c.typed; break;
        }
    }
}

TEST_F(Rezo, ARefusedValueIsWipedHoweverLongItWas) {
    // A proper number of about 7.8E+29, above the limit of all three entries, and long enough to
    // reach well past the space a normal value takes.
    const std::string long_value(30, '7');
    const struct {
        const char* what;
        std::function<void()> to_entry;
        int row, column;
    } cases[] = {
        {"joker digit", [] { press("11"); }, 9, 13},
        {"Lotto6 number", [] { start_form('1'); }, 10, 20},
        {"Lotto8 number", [] { start_form('2'); }, 6, 10},
    };
    for (const auto& c : cases) {
        run([&] {
            c.to_entry();
            type_lines({long_value});
        });
        EXPECT_EQ(platform::headless_beeps(), 1) << c.what;
        // Asked again at the same place, nothing of the refused text left.
        EXPECT_EQ(row(c.row).find('7', static_cast<std::size_t>(c.column) + 12), std::string::npos) << c.what;
    }
}

TEST_F(Rezo, JokerConfirmation) {
    auto script = [] {
        press("12");
        type_lines(joker);
    };
    run(script);
    EXPECT_SHOWN(3, 50, "\xBA L O T T O  - 8  \xBA");
    EXPECT_SHOWN(6, 10, "\xBA Geef het Joker-nummer: \xBA");
    EXPECT_SHOWN(15, 32, " Het joker-nummer is :  3  0  7  1  9  9  2 ");
    // Column 55 is where the digits begin, after the label that starts at column 32.
    EXPECT_EQ(attr_at(15, 55), 0x67u);
    EXPECT_SHOWN(19, 45, "\xBA Juist       J/N \xBA");
    EXPECT_EQ(attr_at(19, 46), 0x8Eu);  // (30, 0): blinking yellow on black

    run([&] {
        script();
        press("N");  // the whole joker again
    });
    // N wipes the summary row as well, and entry starts over at the first digit.
    EXPECT_SHOWN(15, 32, "     ");
    EXPECT_SHOWN(9, 13, " 1e Getal: ");
}

// A number must lie from 1 to 42 and be greater than the one before it in the grid; equal is
// refused like lower. Fractions from 1 up pass, so 2.5 is accepted and 0.5 is not. 100 is
// recognised as the way to the menu before the range is applied.
TEST_F(Rezo, Lotto6GridChecks) {
    const struct {
        std::vector<std::string> typed;
        Outcome outcome;
    } cases[] = {
        {{"5", "5"}, refused},  {{"5", "4"}, refused},   {{"5", "6"}, accepted},
        {{"0"}, refused},       {{"43"}, refused},       {{"42"}, accepted},
        {{"-1"}, refused},      {{"abc"}, refused},      {{"2.5"}, accepted},
        {{"0.5"}, refused},     {{".7"}, refused},       {{"1"}, accepted},
        {{"100"}, main_menu},   {{"4", "m"}, main_menu},
    };
    for (const auto& c : cases) {
        run([&] {
            start_form('1');
            type_lines(c.typed);
        });
        // Labels stand two rows apart from row 10: with two typed values the last was asked on row
        // 12, and an accepted one brings the next label on row 14.
        const int last_row = 10 + 2 * static_cast<int>(c.typed.size() - 1);
        const std::string count = std::to_string(c.typed.size());
        const std::string what = c.typed.back();
        switch (c.outcome) {
        case accepted:
            EXPECT_SHOWN(last_row + 2, 20, "  " + std::to_string(c.typed.size() + 1) + " -GETAL : ") << what;
            EXPECT_EQ(platform::headless_beeps(), 0) << what;
            break;
        case refused:
            // The trailing blanks in the expected text show that the refused value was wiped, not
            // just asked again over its remains.
            EXPECT_SHOWN(last_row, 20, "  " + count + " -GETAL :                ") << what;
            EXPECT_SHOWN(last_row + 2, 20, "     ") << what;
            EXPECT_EQ(platform::headless_beeps(), 1) << what;
            break;
        case main_menu: EXPECT_TRUE(at_main_menu()) << what; break;
        }
    }
}

TEST_F(Rezo, Lotto6GridScreenAndConfirmation) {
    auto grid1 = [] {
        start_form('1');
        type_lines({"37", "38", "39", "40", "41", "42"});
    };
    run(grid1);
    EXPECT_SHOWN(3, 3, "\xBA    LOTTO-6-FORMULIEREN INVULLEN   \xBA");
    EXPECT_SHOWN(2, 50, "\xBA <O> OF <R> = OPNIEUW  \xBA");
    EXPECT_SHOWN(4, 50, "\xBA <M> = NAAR MENU       \xBA");
    EXPECT_SHOWN(7, 10, "\xBA 1 e Rooster                \xBA");
    EXPECT_EQ(attr_at(7, 10), 0x07u);
    EXPECT_EQ(attr_at(7, 11), 0x70u);
    EXPECT_SHOWN(10, 20, "  1 -GETAL : 37 ");
    EXPECT_SHOWN(20, 20, "  6 -GETAL : 42 ");
    EXPECT_EQ(attr_at(20, 20), 0x0Eu);
    EXPECT_SHOWN(18, 45, "\xBA Juist       J/N \xBA");
    EXPECT_EQ(attr_at(18, 46), 0xCEu);  // (30, 4)

    // The next grid may start lower than the grid before.
    run([&] {
        grid1();
        press("J");
        // After 42 in grid 1 a 1 is accepted, so the ascending rule starts afresh with each grid.
        // The labels do not: the second grid opens with 7.
        type_lines({"1"});
    });
    EXPECT_SHOWN(7, 10, "\xBA 2 e Rooster");
    EXPECT_SHOWN(10, 20, "  7 -GETAL : 1 ");
    EXPECT_SHOWN(12, 20, "  8 -GETAL : ");
}

// Grid 3 covers labels 13 to 18, since two grids of six come before it. N must take the count back
// to 13; going on from 19 would store the refused numbers as well.
TEST_F(Rezo, NAtAGridConfirmationRestartsItsLabels) {
    auto script = [] {
        start_form('1');
        type_grids(1, 2);
        type_lines(grid_numbers(3));
        press("N");
    };
    run(script);
    EXPECT_SHOWN(7, 10, "\xBA 3 e Rooster");
    EXPECT_SHOWN(10, 20, "  13 -GETAL : ");

    run([&] {
        script();
        type_lines({"2", "4", "6", "8", "10", "12"});
    });
    EXPECT_SHOWN(20, 20, "  18 -GETAL : 12 ");
}

TEST_F(Rezo, RInGrid7DropsTheGridsButKeepsTheJoker) {
    auto script = [] {
        start_form('1');
        type_grids(1, 6);
        // Six grids are complete and the seventh is under way, so R has to discard both finished
        // grids and a partial one.
        type_lines({"1", "2", "r"});
    };
    run(script);
    EXPECT_SHOWN(7, 10, "\xBA 1 e Rooster");
    EXPECT_SHOWN(10, 20, "  1 -GETAL : ");
    EXPECT_SHOWN(12, 20, "     ");

    run([&] {
        script();
        // Ten complete grids without another joker entry: the script works only if the joker was
        // kept.
        type_grids(11, 20);
        type_lines({"opnieuw"});
        press("J");
    });
    const LottoForm form = read_form_file(FormKind::Lotto6, "opnieuw");
    EXPECT_EQ(form.joker, (std::vector<float>{3, 0, 7, 1, 9, 9, 2}));
    // The first number comes from seed 11 and the last is 20 + 15 = 35. Had a dropped grid
    // survived, the form would begin with 1.
    EXPECT_EQ(form.numbers[0], 11);
    EXPECT_EQ(form.numbers[59], 35);
}

TEST_F(Rezo, Lotto6ReviewAndStoring) {
    auto script = [] {
        start_form('1');
        type_grids(1, 10);
        // The blanks around the name are trimmed while the one inside stays, so the file is "week
        // 1.666".
        type_lines({"", "  week 1  "});  // empty: asked again
    };
    run(script);
    EXPECT_SHOWN(2, 10, "\xBA JE FORMULIER = week 1.666 \xBA");
    EXPECT_EQ(attr_at(2, 11), 0x47u);
    EXPECT_EQ(attr_at(2, 27), 0x74u);
    EXPECT_SHOWN(4, 10, "\xBA HET JOKERNUMMER IS : 3 - 0 - 7 - 1 - 9 - 9 - 2  \xBA");
    EXPECT_SHOWN(7, 1, " VAK [ 1 ]  1  4  7  10  13  16     ");
    EXPECT_EQ(attr_at(7, 1), 0x70u);
    EXPECT_EQ(attr_at(7, 13), 0x74u);
    // Grids 1 to 5 fill the left half on every second row from 7 to 15, grids 6 to 10 the right
    // half from column 40.
    EXPECT_SHOWN(15, 1, " VAK [ 5 ]  5  8 ");
    EXPECT_SHOWN(7, 40, " VAK [ 6 ]  6  9  12  15  18  21 ");
    EXPECT_SHOWN(15, 40, " VAK [ 10 ]  10 ");
    EXPECT_SHOWN(18, 25, "\xBA IS ALLES JUIST.. ? \xBA");
    EXPECT_SHOWN(22, 10, "\xBA DUW OP [J]A OF [N]EEN \xBA");
    EXPECT_EQ(attr_at(22, 11), 0xDFu);

    run([&] {
        script();
        press("J");
    });
    // Storing a Lotto6 form returns to the choice of form, unlike Lotto8, which goes back to the
    // main menu.
    EXPECT_TRUE(at_kind_menu());
    const auto lines = file_lines("666/week 1.666");
    ASSERT_EQ(lines.size(), 61u);
    EXPECT_EQ(lines[0], " 3  0  7  1  9  9  2 ");
    EXPECT_EQ(lines[1], " 1 ");
    // The tenth grid ends at 10 + 15 = 25, on the last of the 61 lines.
    EXPECT_EQ(lines[60], " 25 ");

    // Both keys drop the form at the review and lead to the main menu.
    for (const char* drop : {"N", "m"}) {
        run([&] {
            script();
            press(drop);
        });
        EXPECT_TRUE(at_main_menu()) << drop;
    }
}

// The same range and order rules as for a Lotto6 grid, with one difference: 100 is refused here as
// too large and does not lead to the menu.
TEST_F(Rezo, Lotto8Checks) {
    const struct {
        std::vector<std::string> typed;
        bool accepted;
    } cases[] = {
        {{"100"}, false}, {{"5", "5"}, false}, {{"5", "4"}, false}, {{"-1"}, false},
        {{"0"}, false},   {{"43"}, false},     {{"5", "6"}, true},  {{"42"}, true},
        {{"0.5"}, false}, {{".7"}, false},     {{"1"}, true},
    };
    for (const auto& c : cases) {
        run([&] {
            start_form('2');
            type_lines(c.typed);
        });
        // An accepted value moves the check to the next label, a refused one keeps it on the last.
        // {5, 6} accepted looks for label 3 on row 10; {5, 4} refused looks for label 2 on row 8.
        const int row = 6 + 2 * static_cast<int>(c.typed.size() - (c.accepted ? 0 : 1));
        const std::size_t label = c.typed.size() + (c.accepted ? 1 : 0);
        EXPECT_SHOWN(row, 10, " " + std::to_string(label) + " -GETAL : ") << c.typed.back();
        EXPECT_EQ(platform::headless_beeps(), c.accepted ? 0 : 1) << c.typed.back();
    }
}

TEST_F(Rezo, Lotto8ReviewAndStoring) {
    auto numbers = [] {
        press("12");
        type_lines({"-3", "2.5", "0", "0", "0", "0", "9"});
        press("J");
        // O after two numbers restarts the numbers and keeps the joker: the eight values that
        // follow are typed straight away, and the review still shows -3 and 2.5.
        type_lines({"1", "2", "o"});  // again from the screen set-up
        type_lines({"3", "7", "11", "18", "22", "30", "36", "42"});
    };
    run(numbers);
    EXPECT_SHOWN(3, 55, "\xBA <O> OF <R> = OPNIEUW  \xBA");
    EXPECT_SHOWN(6, 10, " 1 -GETAL : 3 ");
    EXPECT_SHOWN(10, 40, " DE IN TE VULLEN GETALLEN ZIJN : ");
    EXPECT_SHOWN(12, 40, " 3  7  11  18  22  30  36  42    ");
    EXPECT_EQ(attr_at(12, 41), 0x60u);
    EXPECT_SHOWN(17, 50, "\xBA Juist       J/N \xBA");

    auto review = [&] {
        numbers();
        press("J");
        type_lines({"acht"});
    };
    run(review);
    EXPECT_SHOWN(3, 20, "\xBA JE  LOTTO-8 FORMULIER IS :      \xBA");
    EXPECT_SHOWN(7, 20, " NAAM : acht.888");
    // A minus sign takes the place of the leading blank, so no gap follows the colon before -3.
    EXPECT_SHOWN(9, 20, " HET JOKERNUMMER IS :-3 - 2.5 - 0 - 0 - 0 - 0 - 9  ");
    EXPECT_SHOWN(11, 20, " DE 8 GETALLEN :  3  7  11  18  22  30  36  42 ");
    EXPECT_SHOWN(16, 30, "\xBA  Juist     J/N \xBA");
    EXPECT_EQ(attr_at(16, 30), 0x0Eu);
    EXPECT_EQ(attr_at(16, 47), 0x70u);

    run([&] {
        review();
        press("J");
    });
    EXPECT_TRUE(at_main_menu());
    const auto lines = file_lines("888/acht.888");
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "-3  2.5  0  0  0  0  9 ");
    EXPECT_EQ(lines[8], " 42 ");
}

TEST_F(Rezo, Lotto8NamingAndReviewExits) {
    // At the name entry M is a command, not a name: it leads to the choice of form and nothing is
    // stored.
    run([] {
        start_form('2');
        type_lines(eight);
        press("J");
        type_lines({"m"});
    });
    EXPECT_TRUE(at_kind_menu());

    run([] {
        start_form('2');
        type_lines(eight);
        press("J");
        type_lines({"naam"});
        // The review's N begins a new form at the joker, so the keys so far must not have created
        // a file; the last check confirms this.
        press("N");  // back to the joker entry of a new form
    });
    EXPECT_SHOWN(9, 13, " 1e Getal: ");
    EXPECT_FALSE(fs::exists(base_ / "888/naam.888"));
}

TEST_F(Rezo, ErrorScreenForAFormThatCannotBeStored) {
    // The folder is missing, so the store after the final J fails and its LottoError has to
    // surface as the error screen.
    fs::remove_all(base_ / "888");
    auto script = [] {
        start_form('2');
        type_lines(eight);
        press("J");
        type_lines({"weg"});
        press("J");
    };
    run(script);
    EXPECT_SHOWN(4, 20, "\xBA ER IS IETS FOUT !!!    \xBA");
    EXPECT_SHOWN(10, 20, "\xBA FOUTIEVE FILE-NAAM !!!  \xBA");
    // Inside the box the text blinks black on light grey (0xF0); the frame has the same colours
    // without the blink (0x70).
    EXPECT_EQ(attr_at(10, 21), 0xF0u);
    EXPECT_EQ(attr_at(10, 20), 0x70u);
    EXPECT_SHOWN(12, 20, "\xBA         OF             \xBA");
    EXPECT_SHOWN(14, 20, "\xBA FILE NIET TE VINDEN !! \xBA");
    EXPECT_SHOWN(22, 50, "\xBA DUW OP EEN TOETS ! \xBA");
    run([&] {
        script();
        press("M");  // any key, "M" included
    });
    EXPECT_TRUE(at_main_menu());
}

TEST_F(Rezo, NamesWithABackslashAreRefusedAndCodePage437NamesAreUtf8OnTheHost) {
    auto store_as = [](const std::string& name) {
        // The name is captured by copy because the returned script runs after store_as has ended
        // and its reference parameter is gone.
        return [name] {
            start_form('2');
            type_lines(eight);
            press("J");
            type_lines({name});
            press("J");
        };
    };
    write_file("888/vast.888", "old");
    fs::permissions(base_ / "888/vast.888", fs::perms::owner_read | fs::perms::group_read);
    // A separator or a drive would make a path, a leading dot a hidden file;
    // a read-only form is kept.
    for (const char* name : {"a\\b", "c:d", ".verborgen", "vast"}) {
        run(store_as(name));
        // The script ends while the error screen waits for a key, so it is still there to be
        // checked.
        EXPECT_SHOWN(10, 20, "\xBA FOUTIEVE FILE-NAAM !!!  \xBA") << name;
    }
    EXPECT_EQ(read_file("888/vast.888"), "old");
    // The single entry is vast.888, which shows that none of the refused names left a file in the
    // folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(base_ / "888"), fs::directory_iterator()), 1);

    // A typed character the PC has no code for is refused with a beep.
    run([] {
        start_form('2');
        type_lines(eight);
        press("J");
        press("n");
        // Queued between n and a: the beep must not end the entry or leave a character, so the
        // name becomes "na".
        platform::headless_push_key(platform::keys::foreign_character);
        type_lines({"a"});
        press("J");
    });
    EXPECT_EQ(platform::headless_beeps(), 1);
    EXPECT_TRUE(fs::exists(base_ / "888/na.888"));

    // Bytes 0x82 and 0x81 are é and ü in code page 437; on the host each becomes its two-byte
    // UTF-8 form.
    run(store_as("\x82-\x81"));
    EXPECT_TRUE(at_main_menu());
    EXPECT_TRUE(fs::exists(base_ / "888/\xc3\xa9-\xc3\xbc.888"));
}

TEST_F(Rezo, TwoErrorsInARowAndTheEnd) {
    // Choice 2 brings up the error screen here, x dismisses it and 2 raises it again, so a second
    // error must be handled like the first.
    run([] { press("2x2"); });
    EXPECT_SHOWN(14, 21, " FILE NIET TE VINDEN !! ");
    run([] { press("2x2x"); });
    EXPECT_TRUE(at_main_menu());

    platform::start_headless();
    // E in the main menu makes run_rezo return, so it is called directly; run_script would report
    // an early end. The screen is left blank in the base colours.
    press("2xe");
    run_rezo();  // ends
    EXPECT_EQ(row(1), std::string(80, ' '));
    EXPECT_EQ(platform::current_attr(), 0x13u);
}
