/*
 * Drives the form viewer on a headless screen and checks what it lists, draws and refuses. The
 * fixture stores a Lotto6 form, week12, and a Lotto8 form, acht, before each test; scripts then
 * pick a kind with 1 or 2 and type a name, and the tests inspect cells, attributes and the
 * viewer's current folder. A form that can be read leads to its layout and a yes or no question, a
 * failure to an error screen from which ENTER returns to the menu.
 */
#include <gtest/gtest.h>

#include "lottery/form_file.h"
#include "lottery/viewer.h"
#include "lotto_fixture.h"

using namespace lottery;
using lotto_test::LottoScreen;

class Viewer : public LottoScreen {
protected:
    void SetUp() override {
        LottoScreen::SetUp();
        LottoForm six;
        six.kind = FormKind::Lotto6;
        six.name = "week12";
        six.joker = {3, 0, 7, 1, 9, 9, 2};
        // Number p of grid g is g + 5p, so grid 2 holds 2 7 12 17 22 27 and grid 10 holds 10 15 20
        // 25 30 35. A grid drawn in the wrong place then shows in the layout test.
        for (int g = 1; g <= 10; ++g)
            for (int p = 0; p < 6; ++p) six.numbers.push_back(static_cast<float>(g + 5 * p));
        // The temporary vector lives until the end of the statement, so its iterator holds for the
        // copy over the first grid.
        std::copy_n(std::vector<float>{4, 11, 17, 23, 30, 41}.begin(), 6, six.numbers.begin());
        write_form_file(six);
        LottoForm eight;
        eight.kind = FormKind::Lotto8;
        eight.name = "acht";
        // No joker is set, and the layout test expects seven zeros for it; 2.5 checks that a
        // fraction keeps its decimals on the screen.
        eight.numbers = {1, 5, 9, 13, 2.5f, 21, 33, 42};
        write_form_file(eight);
    }
    static void run(const std::function<void()>& script) { run_script(run_dozedad, script); }
    static bool at_menu() { return text_at(3, 10, 32) == "\xBA BEKIJKEN VAN FORMULIEREN     \xBA"; }
    static bool at_error_screen() { return text_at(10, 21, 24) == " FOUTIEVE FILE-NAAM !!! "; }
    static std::string values_of_a_lotto6_form() {
        std::string text;
        // Seven joker digits and sixty numbers make 67 values, so a file with this text is
        // complete and can be refused for its name alone.
        for (int i = 0; i < 67; ++i) text += " 1 \r\n";
        return text;
    }
};

TEST_F(Viewer, MenuAndListing) {
    run([] {});
    EXPECT_TRUE(at_menu());
    EXPECT_SHOWN(9, 20, "\xBA   [1] LOTTO -6- FORMULIEREN  \xBA");
    EXPECT_EQ(attr_at(9, 20), 0x74u);
    EXPECT_EQ(attr_at(9, 21), 0x70u);
    EXPECT_SHOWN(17, 20, "\xBA   [3] NAAR MSDOS             \xBA");

    write_file("666/Zomer.666", "");
    write_file("666/notes.txt", "");
    run([] { press("1"); });
    EXPECT_SHOWN(3, 20, "\xBA DE 6 - LOTTO FORMULIEREN ZIJN : \xBA");
    // Zomer comes first because capitals sort before small letters. It is listed although its file
    // is empty, and notes.txt is left out for its extension.
    EXPECT_SHOWN(8, 1, "Zomer          week12         ");
    EXPECT_EQ(attr_at(8, 1), 0x1Bu);
    EXPECT_SHOWN(18, 10, "\xBA   WELK FORMULIER WIL JE BEKIJKEN ?    \xBA");
    EXPECT_SHOWN(20, 15, "\xBA GEEF DE NAAM : \xBA");
    EXPECT_EQ(attr_at(20, 16), 0x67u);

    run([] { press("2"); });
    EXPECT_SHOWN(8, 1, "acht ");
    EXPECT_SHOWN(18, 10, "\xBA   WELK FORMULIER WIL JE DOZEDAD ?    \xBA");
}

TEST_F(Viewer, ListingOfMoreNamesThanFit) {
    for (int i = 0; i < 60; ++i) write_file("888/f" + std::to_string(100 + i) + ".888", "");
    run([] { press("2"); });
    EXPECT_SHOWN(8, 1, "acht           f100 ");
    // Names stand 15 columns apart, five to a row, so rows 8 to 16 have 45 places for the 61
    // names. The last place, row 16 column 61, holds the dots, and row 17 stays blank above the
    // question.
    EXPECT_SHOWN(16, 61, "...");
    EXPECT_SHOWN(17, 1, std::string(80, ' '));
}

TEST_F(Viewer, Lotto6FormLayout) {
    auto script = [] {
        press("1");
        type_lines({"", "week12"});  // an empty name asks again
    };
    run(script);
    EXPECT_SHOWN(2, 5, "\xBA LOTTO-6 : DE IN TE VULLEN GETALLEN ZIJN : \xBA");
    EXPECT_EQ(attr_at(2, 6), 0x74u);
    EXPECT_SHOWN(2, 52, "Formulier : week12.666");
    EXPECT_SHOWN(3, 52, "Joker: 3  0  7  1  9  9  2 ");
    EXPECT_EQ(attr_at(3, 52), 0x5Eu);
    EXPECT_SHOWN(6, 1, " VAK [ 1 ]  4  11  17  23  30  41 ");
    EXPECT_EQ(attr_at(6, 1), 0x70u);
    EXPECT_EQ(attr_at(6, 12), 0x74u);
    // Grids go down two rows at a time, from row 6 to row 14 for grid 5; grid 6 starts again at
    // row 6 in column 40.
    EXPECT_SHOWN(8, 1, " VAK [ 2 ]  2  7  12  17  22  27 ");
    EXPECT_SHOWN(14, 1, " VAK [ 5 ] ");
    EXPECT_SHOWN(6, 40, " VAK [ 6 ]  6  11 ");
    EXPECT_SHOWN(14, 40, " VAK [ 10 ]  10  15  20  25  30  35 ");
    EXPECT_SHOWN(17, 10, "\xBA WIL JE NOG EEN FORMULIER DOZEDAD ? \xBA");
    EXPECT_SHOWN(22, 10, "\xBA DUW OP [J]A OF [N]EEN \xBA");
    EXPECT_EQ(viewer_directory(), "C:\\LOTTO");

    run([&] {
        script();
        press("j");
    });
    EXPECT_TRUE(at_menu());

    platform::start_headless();
    script();
    press("n");
    // Called directly because "n" makes the program return, where "j" went back to the menu.
    run_dozedad();  // ends
    EXPECT_EQ(row(2), std::string(80, ' '));
}

TEST_F(Viewer, Lotto8FormLayout) {
    run([] {
        press("2");
        type_lines({"acht"});
    });
    EXPECT_SHOWN(3, 5, "\xBA LOTTO-8 : DE IN TE VULLEN GETALLEN ZIJN : \xBA");
    EXPECT_SHOWN(2, 52, "Formulier : acht.888");
    EXPECT_SHOWN(3, 52, "Joker: 0  0  0  0  0  0  0 ");
    EXPECT_SHOWN(10, 10, "[ 1 ] [ 5 ] [ 9 ] [ 13 ] [ 2.5 ] [ 21 ] [ 33 ] [ 42 ] ");
    EXPECT_EQ(attr_at(10, 10), 0x70u);
    EXPECT_EQ(attr_at(10, 11), 0x74u);
    EXPECT_SHOWN(15, 10, "\xBA  WIL JE NOG EEN FORMULIER ZIEN ?   \xBA");
    EXPECT_SHOWN(20, 10, "\xBA DUW OP [J]A OF [N]EEN \xBA");

    run([] {
        press("2");
        type_lines({"acht"});
        press("J");
    });
    EXPECT_TRUE(at_menu());
}

TEST_F(Viewer, ErrorScreenThenTheMenu) {
    // Holds the joker but three of the sixty numbers, so reading fails partway through the form.
    write_file("666/kort.666", "1 2 3 4 5 6 7\r\n1 2 3");
    write_file("666/.verborgen.666", values_of_a_lotto6_form());
    const struct {
        char kind;
        const char* name;
    } cases[] = {
        {'1', "week12.666"},  // the extension is added again
        {'1', "none"},
        {'1', "kort"},
        {'1', "a/b"},
        {'2', "c:acht"},  // a drive would name another folder's form
        {'1', ".verborgen"},
    };
    for (const auto& c : cases) {
        run([&] {
            press(std::string(1, c.kind));
            type_lines({c.name});
        });
        EXPECT_TRUE(at_error_screen()) << c.name;
        EXPECT_SHOWN(4, 20, "\xBA ER IS IETS FOUT !!!    \xBA");
        EXPECT_EQ(attr_at(10, 21), 0xF0u);
        EXPECT_SHOWN(17, 40, "\xBA     DUW OP [ENTER]     \xBA");
        EXPECT_EQ(attr_at(17, 40), 0x0Eu);
        // Bit 7 of a text-mode attribute is the blink bit: 0x8E is the 0x0E of the frame with
        // blinking added.
        EXPECT_EQ(attr_at(17, 41), 0x8Eu);
        // Matters most for kort, whose first numbers can be read: the form has to be read whole
        // before a grid is drawn.
        EXPECT_SHOWN(6, 1, std::string(80, ' ')) << "nothing of the form is shown";
        run([&] {
            press(std::string(1, c.kind));
            type_lines({c.name, ""});
        });
        EXPECT_TRUE(at_menu()) << c.name;
    }

    std::filesystem::remove_all(base_ / "888");
    // Without the folder the listing itself fails, so the error screen comes before a name is
    // typed.
    run([] { press("2"); });
    EXPECT_TRUE(at_error_screen());
}

TEST_F(Viewer, ARelativeLottoDirNamesOneFolderThroughout) {
    // Seven joker digits, then the eight numbers 11 to 18.
    write_file("LL/888/ver.888", "1 2 3 4 5 6 7 11 12 13 14 15 16 17 18");
    lotto_dir_->set("LL");
    run([] {
        press("2");
        type_lines({"ver"});
    });
    EXPECT_SHOWN(2, 52, "Formulier : ver.888");
    EXPECT_SHOWN(10, 10, "[ 11 ] [ 12 ]");
}

TEST_F(Viewer, CurrentFolderAfterMAtTheNamePrompt) {
    run([] {
        press("1");
        type_lines({"m"});
    });
    EXPECT_TRUE(at_menu());
    // Leaving by "m" keeps the folder of the listing current, while a form that was shown leaves
    // C:\LOTTO, as the Lotto6 layout test expects.
    EXPECT_EQ(viewer_directory(), "C:\\LOTTO\\666");
    run([] {
        press("1");
        type_lines({"M"});
        press("2");
    });
    // The second choice starts from the 666 folder left by "M" and must still reach 888 beside it,
    // not below it.
    EXPECT_EQ(viewer_directory(), "C:\\LOTTO\\888");
}

TEST_F(Viewer, ALongNameKeepsTheFrameWhole) {
    const std::string name = "a name of twenty-five chr";
    LottoForm six = read_form_file(FormKind::Lotto6, "week12");
    six.name = name;
    write_form_file(six);
    run([&] {
        press("1");
        type_lines({name});
    });
    // Cut at the screen's edge; nothing wraps into the title box below.
    EXPECT_EQ(text_at(2, 52, 29), "Formulier : " + name.substr(0, 17));
    // The name starts in column 64, which leaves room for 17 of its 25 characters. The other 8 and
    // the extension would wrap into columns 1 to 12 of this row and break the frame.
    EXPECT_SHOWN(3, 5, "\xC8" + std::string(43, '\xCD') + "\xBC");
    EXPECT_SHOWN(3, 52, "Joker: 3  0  7  1  9  9  2 ");
    EXPECT_SHOWN(6, 1, " VAK [ 1 ]  4  11  17  23  30  41 ");
}

TEST_F(Viewer, NamesFoundAsDosFindsThemAndShownInCodePage437) {
    LottoForm eight = read_form_file(FormKind::Lotto8, "acht");
    // Twelve letters are too long for an 8.3 name, which is what gives the file its alias
    // VERJAA~1.
    eight.name = "verjaardagen";
    write_form_file(eight);
    std::filesystem::copy_file(base_ / "888/acht.888", base_ / "888/utf\xc3\xa9.888");
    std::filesystem::copy_file(base_ / "888/acht.888", base_ / "888/x\ry.888");
    struct Case {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"VERJAA~1", "Formulier : VERJAA~1.888"},  // by the 8.3 alias
        {"Verjaardagen", "Formulier : Verjaardagen.888"},
        {"utf\x82", "Formulier : utf\x82.888"},  // UTF-8 on the host, code page 437 typed
    };
    for (const Case& c : cases) {
        run([&] {
            press("2");
            type_lines({c.typed});
        });
        // The title repeats the name as typed, not as stored: Verjaardagen keeps its capital
        // though the file is verjaardagen.888.
        EXPECT_SHOWN(2, 52, c.shown);
        EXPECT_SHOWN(10, 10, "[ 1 ] [ 5 ] [ 9 ] ");
    }
    run([] { press("2"); });
    // A carriage return in a host name is drawn, not obeyed.
    EXPECT_SHOWN(8, 1, "acht           utf\x82           verjaardagen   x\ry ");
}
