/*
 * Drives the screens on which a form is typed in, from choosing its kind to storing it. The loop
 * in run_form_entry goes where the last screen's EntryExit points, and enter_form carries one
 * LottoForm through joker, numbers, name and review in that order. The inner Step results say
 * whether a screen finished or the user left for the main menu. The form is local to enter_form
 * and is written after a J at the review, so leaving earlier drops what was typed. Colours and
 * cursor are shared terminal state, so the screens set them before they write.
 */
#include "lottery/form_entry.h"

#include <algorithm>
#include <string>

#include "lottery/elements.h"
#include "platform/ascii.h"

namespace lottery {

namespace {

// The text must be exactly one character: "m" matches 'M', but "M " does not and goes on to the
// number checks. Pass upper in upper case, since the typed side alone is converted.
bool is_key(const std::string& t, char upper) { return t.size() == 1 && platform::ascii_upper(t[0]) == upper; }

// The pair has to be set first, because the clearing fills the screen with the current colours.
void clear_in(ColourPair pair) {
    set_colours(pair);
    clear_screen();
}

// Blanks the refused entry: the fixed width of the screen's layout, or
// more when what was written there (label, prompt and typed text) is wider.
void wipe(double row, int column, std::size_t blanks, std::size_t written) {
    set_colours(base_pair);
    locate(row, column);
    // The larger width counts: a joker prompt " 1e Getal: " is 11 characters, so typing "12345"
    // makes written 16, and 16 blanks go out instead of 13. With the fixed width alone the tail of
    // a long entry would stay on the screen.
    write_text(std::string(std::max(blanks, written), ' '));
    line_end();
    lotto_beep();
}

std::string ordinal_prompt(int k, std::string_view lead) {
    return std::string(lead) + std::to_string(k) + "e Getal: ";
}

// The joker values with "-" between them, as the review screens show them.
std::string joker_with_dashes(const LottoForm& form) {
    // number_text brings its own blank on both sides, so 1 and 2 come out as " 1 - 2 ".
    std::string out;
    for (std::size_t i = 0; i < form.joker.size(); ++i) {
        if (i > 0) out += "-";
        out += number_text(form.joker[i]);
    }
    return out;
}

// Values stand two blanks apart, as 3 and 7 give " 3  7 ". A range that runs past the end of
// values is cut short there instead of reading beyond it.
std::string numbers_text(const std::vector<float>& values, std::size_t first, std::size_t count) {
    std::string out;
    for (std::size_t i = first; i < first + count && i < values.size(); ++i) out += number_text(values[i]);
    return out;
}

enum class Step { done, main_menu, again };

constexpr std::string_view number_prompt = "GETAL : ";
constexpr float lowest_number = 1;
constexpr float highest_number = 42;

// Fills form.joker in place and leaves with done on a J. It relies on the vector already holding
// joker_digits values, as a new LottoForm does.
Step enter_joker(LottoForm& form) {
    for (;;) {
        clear_in(base_pair);
        const char* title = form.kind == FormKind::Lotto6 ? " L O T T O  - 6  " : " L O T T O  - 8  ";
        draw(FrameBox{2, 50, {15, 11}, {5, 11}, title});
        draw(FrameBox{5, 10, {15, 11}, {5, 11}, " Geef het Joker-nummer: "});
        // The loop header has no increment: k moves on once a value is accepted, so a refused
        // entry is asked again on the same row. The rows run 9, 11, and so on to 21 for the
        // seventh value.
        for (int k = 1; k <= joker_digits;) {
            const int row = 9 + 2 * (k - 1);
            set_colours({4, 7});
            locate(row, 13);
            const std::string prompt = ordinal_prompt(k, " ");
            std::string text = line_entry(prompt);
            const std::size_t written = prompt.size() + text.size();
            if (is_key(text, 'M')) return Step::main_menu;
            float v = value_of(text);
            // value_of gives 0 for "0" and also for text that spells no number, so the text itself
            // decides. "0" is accepted; an empty line, "x" and "00" are refused.
            if (v == 0 && text != "0") {
                wipe(row, 13, 13, written);
                continue;
            }
            // 100 is a second way to the main menu. The test must come before the one for values
            // above 9, which would refuse it.
            if (v == 100) return Step::main_menu;
            if (v > 9) {
                wipe(row, 13, 14, written);
                continue;
            }
            form.joker[static_cast<std::size_t>(k - 1)] = v;
            ++k;
        }
        locate(15, 32);
        set_colours({4, 7});
        write_text(" Het joker-nummer is : ");
        set_colours({7, 14});
        write_text(numbers_text(form.joker, 0, form.joker.size()));
        line_end();
        set_colours(base_pair);
        draw(BarLine{19, 45, {0, 7}, {30, 0}, " Juist       J/N "});
        set_colours(base_pair);
        // wait_choice returns nothing but these three keys, so default means N. Its break leaves
        // the switch, and the outer loop clears the screen and starts again at k = 1.
        switch (wait_choice("JNM")) {
        case 'M': return Step::main_menu;
        case 'J': return Step::done;
        default: break;  // the whole joker again
        }
    }
}

void lotto6_setup(int grid) {
    clear_in(base_pair);
    draw(FrameBox{2, 3, {12, 5}, {14, 5}, "    LOTTO-6-FORMULIEREN INVULLEN   "});
    draw(BarLine{2, 50, {4, 7}, {4, 7}, " <O> OF <R> = OPNIEUW  "});
    draw(BarLine{4, 50, {4, 7}, {4, 7}, " <M> = NAAR MENU       "});
    // The blanks around the number come from number_text: grid 3 reads " 3 e Rooster".
    const std::string heading = number_text(static_cast<float>(grid)) + "e Rooster                ";
    draw(BarLine{7, 10, {7, 0}, {0, 7}, heading});
}

// Three counters move together: index runs from 1 to 60 over the whole form, position from 1 to 6
// inside a grid, and row from 10 to 20 beside position. Grid 3 therefore starts at index 13 with
// position 1 and row 10.
Step enter_lotto6(LottoForm& form) {
    const int count = number_count(FormKind::Lotto6);
    form.numbers.assign(static_cast<std::size_t>(count), 0.0f);
    // previous[i]: the number accepted at entry i, 0 before each grid's first.
    std::vector<float> previous(static_cast<std::size_t>(count + 1), 0.0f);
    int grid = 1, position = 1, index = 1, row = 10;
    lotto6_setup(grid);
    for (;;) {
        set_colours({14, 0});
        locate(row, 20);
        const std::string label = " " + number_text(static_cast<float>(index)) + "-";
        write_text(label);
        std::string text = line_entry(number_prompt);
        const std::size_t written = label.size() + number_prompt.size() + text.size();
        // A restart drops all grids, not just the current one. previous must be zeroed too, or the
        // old numbers would stay as lower bounds for the new ones.
        if (is_key(text, 'R') || is_key(text, 'O')) {
            form.numbers.assign(static_cast<std::size_t>(count), 0.0f);
            previous.assign(previous.size(), 0.0f);
            grid = 1, position = 1, index = 1, row = 10;
            lotto6_setup(grid);
            continue;
        }
        if (is_key(text, 'M')) return Step::main_menu;
        const float v = value_of(text);
        if (v == 100) return Step::main_menu;
        // This looks one entry back across grid borders, which is why the equality test below asks
        // for position > 1. If grid 1 ends on 42, grid 2 may still start with 42.
        const float before = index > 1 ? form.numbers[static_cast<std::size_t>(index - 2)] : 0.0f;
        // The form holds the numbers 1 to 42: 0.5 is refused as 0 is.
        const bool refused = v < lowest_number || v > highest_number || (position > 1 && v == before) ||
                             v < previous[static_cast<std::size_t>(index - 1)];
        if (refused) {
            wipe(row, 20, 17, written);
            continue;
        }
        // Accepted numbers rise strictly inside a grid, so none repeats there.
        form.numbers[static_cast<std::size_t>(index - 1)] = v;
        // Stored one place on, so that the next entry finds it at its own index - 1. After 5 as
        // entry 1, entry 2 refuses 4 through previous[1] and 5 through before.
        previous[static_cast<std::size_t>(index)] = v;
        row += 2;
        ++index;
        // Five entries go back for the next number; the sixth makes position 7 and falls through
        // to the question about the grid.
        if (++position <= grid_size) continue;

        draw(BarLine{18, 45, {4, 7}, {30, 4}, " Juist       J/N "});
        set_colours(base_pair);
        switch (wait_choice("JNM")) {
        case 'M': return Step::main_menu;
        case 'J':
            // Tested before grid is raised, so the J for the tenth grid ends the entry with all 60
            // numbers filled.
            if (grid == lotto6_grids) return Step::done;
            ++grid;
            // index already points at the next grid's first entry. After grid 1 it is 7, so
            // previous[6], the sixth number, is cleared; otherwise grid 2 could not start below
            // it.
            previous[static_cast<std::size_t>(index - 1)] = 0;
            break;
        default:  // the same grid again
            // After grid 2 index is 13 and goes back to 7. The bound in previous[6] is still the 0
            // set when grid 1 was confirmed, so the grid can start low again.
            index -= grid_size;
            break;
        }
        clear_screen();
        // position and row restart for every grid, while index keeps its place in the form.
        position = 1;
        row = 10;
        lotto6_setup(grid);
    }
}

void lotto8_setup() {
    clear_in(base_pair);
    draw(FrameBox{2, 3, {12, 5}, {14, 5}, "    LOTTO-8-FORMULIEREN INVULLEN   "});
    draw(BarLine{3, 55, {4, 7}, {4, 7}, " <O> OF <R> = OPNIEUW  "});
    draw(BarLine{5, 55, {4, 7}, {4, 7}, " <M> = NAAR MENU       "});
}

// One pass of the outer loop is one attempt at all eight numbers; O, R and an N at the end each
// begin a new pass with zeroed numbers. Here 100 is no exit: it is refused as above 42.
Step enter_lotto8(LottoForm& form) {
    const int count = number_count(FormKind::Lotto8);
    for (;;) {
        form.numbers.assign(static_cast<std::size_t>(count), 0.0f);
        lotto8_setup();
        int index = 1, row = 6;
        bool restart = false;
        while (index <= count && !restart) {
            set_colours({14, 0});
            locate(row, 10);
            const std::string label = number_text(static_cast<float>(index)) + "-";
            write_text(label);
            std::string text = line_entry(number_prompt);
            const std::size_t written = label.size() + number_prompt.size() + text.size();
            set_colours(base_pair);
            if (is_key(text, 'O') || is_key(text, 'R')) {
                // A continue in here reaches just the inner loop, so the flag ends that loop and
                // the test behind it starts the outer one again.
                restart = true;
                continue;
            }
            if (is_key(text, 'M')) return Step::main_menu;
            const float v = value_of(text);
            const float before = index > 1 ? form.numbers[static_cast<std::size_t>(index - 2)] : 0.0f;
            // For the first entry before is 0, which the lower limit already excludes. Later the
            // two comparisons with before demand a strict rise: after 5, both 4 and 5 are refused
            // and 6 passes.
            if (v < lowest_number || v < before || v > highest_number || v == before) {
                wipe(row, 10, 15, written);
                continue;
            }
            form.numbers[static_cast<std::size_t>(index - 1)] = v;
            row += 2;
            ++index;
        }
        if (restart) continue;
        locate(10, 40);
        set_colours({0, 7});
        write_text(" DE IN TE VULLEN GETALLEN ZIJN : ");
        line_end();
        locate(12, 40);
        set_colours({0, 14});
        write_text(numbers_text(form.numbers, 0, form.numbers.size()));
        line_end();
        set_colours(base_pair);
        draw(BarLine{17, 50, {0, 7}, {30, 0}, " Juist       J/N "});
        set_colours(base_pair);
        switch (wait_choice("JNM")) {
        case 'M': return Step::main_menu;
        case 'J': return Step::done;
        default: break;  // the numbers again
        }
    }
}

// Asks for the name until one is typed; an empty text means "M" was typed.
std::string ask_name(FormKind kind) {
    for (;;) {
        clear_screen();
        std::string name;
        if (kind == FormKind::Lotto6) {
            set_colours(base_pair);
            locate(5, 10);
            set_colours({4, 7});
            write_text(" GEEF DE NAAM VAN JE 6-FORMULIER ");
            set_colours({7, 0});
        } else {
            locate(5, 3);
            set_colours({4, 7});
            write_text(" GEEF DE NAAM VAN JE 8-fORMULIER ");
            set_colours({7, 14});
        }
        name = text_entry("");
        // text_entry drops the blanks around the text, so a line of blanks is asked again as well.
        // That keeps the empty result free to mean M, and no form can be named "M" or "m".
        if (name.empty()) continue;
        if (is_key(name, 'M')) return {};
        return name;
    }
}

// Review screen of a Lotto6 form: 'J' store, anything offered else drops it.
char review_lotto6(const LottoForm& form, const std::string& file_name) {
    clear_in(base_pair);
    const ColourPair bar{4, 7};
    locate(2, 10);
    write_bar(bar);
    set_colours({7, 4});
    write_text(" JE FORMULIER = ");
    set_colours(bar);
    write_text(file_name + " ");
    write_bar(bar);
    line_end();
    locate(4, 10);
    write_bar(bar);
    set_colours({7, 4});
    write_text(" HET JOKERNUMMER IS :");
    set_colours(bar);
    write_text(joker_with_dashes(form) + " ");
    write_bar(bar);
    line_end();
    set_colours(base_pair);
    line_end();
    for (int g = 1; g <= lotto6_grids; ++g) {
        // Grids 1 to 5 flow down from the cursor on rows 7, 9, 11, 13 and 15. Grids 6 to 10 are
        // placed at column 40 on the same rows, so a line added above this loop shifts the left
        // half alone.
        if (g <= 5) {
            set_colours({4, 7});
            line_end();
            if (g > 1) line_end();
        } else {
            locate(7 + 2 * (g - 6), 40);
        }
        set_colours({0, 7});
        write_text(" VAK [" + number_text(static_cast<float>(g)) + "] ");
        set_colours({4, 7});
        // Grid 3 starts at offset 12 and shows the entries 13 to 18.
        write_text(numbers_text(form.numbers, static_cast<std::size_t>(grid_size * (g - 1)), grid_size));
    }
    draw(FrameBox{17, 25, {14, 0}, {7, 0}, " IS ALLES JUIST.. ? "});
    draw(FrameBox{21, 10, {12, 5}, {31, 5}, " DUW OP [J]A OF [N]EEN "});
    set_colours(base_pair);
    return wait_choice("JNM");
}

char review_lotto8(const LottoForm& form, const std::string& file_name) {
    clear_in(base_pair);
    draw(FrameBox{2, 20, {14, 7}, {4, 7}, " JE  LOTTO-8 FORMULIER IS :      "});
    locate(7, 20);
    set_colours({4, 7});
    write_text(" NAAM : ");
    set_colours({7, 4});
    write_text(file_name);
    locate(9, 20);
    set_colours({4, 7});
    write_text(" HET JOKERNUMMER IS :");
    set_colours({7, 4});
    write_text(joker_with_dashes(form));
    locate(11, 20);
    set_colours({4, 7});
    write_text(" DE 8 GETALLEN : ");
    set_colours({7, 4});
    write_text(numbers_text(form.numbers, 0, form.numbers.size()));
    const std::string_view answer = "  Juist     J/N ";
    draw(FrameBox{15, 30, {14, 0}, {30, 0}, answer});
    // Redraws the right side of the frame's middle row in another pair. The frame starts at column
    // 30, its text at 31, and 16 characters later the side stands at column 47. It must follow the
    // box, which would draw over it.
    locate(16, 31 + static_cast<int>(answer.size()));
    write_bar({0, 7});
    return wait_choice("JNM");
}

// The two kinds leave differently. M at the name leads to the main menu for Lotto6 and the kind
// menu for Lotto8; after storing it is the other way round.
EntryExit name_and_store(LottoForm& form) {
    const bool six = form.kind == FormKind::Lotto6;
    std::string name = ask_name(form.kind);
    if (name.empty()) return six ? EntryExit::main_menu : EntryExit::kind_menu;
    // Must be set before the store, because write_form_file builds the path from form.name.
    form.name = name;
    const std::string file_name = name + form_extension(form.kind);
    const char answer = six ? review_lotto6(form, file_name) : review_lotto8(form, file_name);
    if (answer == 'J') {
        // A LottoError from here passes through enter_form and run_form_entry to their caller, and
        // the form typed in is gone with it.
        write_form_file(form);
        clear_screen();
        return six ? EntryExit::kind_menu : EntryExit::main_menu;
    }
    if (answer == 'N' && !six) {
        clear_screen();
        // The next round builds a new LottoForm, so the joker is asked again too.
        return EntryExit::joker8;
    }
    return EntryExit::main_menu;
}

}  // namespace

EntryExit form_kind_menu() {
    clear_in(base_pair);
    draw(FrameBox{2, 5, {7, 8}, {14, 8}, " INVULLEN VAN LOTTO-FORMULIEREN "});
    draw(BarLine{8, 20, {14, 4}, {14, 4}, " 1 - INVULLEN VAN LOTTO - 6 "});
    draw(BarLine{10, 20, {14, 4}, {14, 4}, " 2 - INVULLEN VAN LOTTO - 8 "});
    draw(BarLine{12, 20, {0, 7}, {0, 7}, " 3 - NAAR HOOFD - MENU      "});
    set_colours(base_pair);
    // Key 3 gives an empty optional, which skips the branch and leaves to the main menu.
    if (const std::optional<FormKind> kind = wait_form_kind())
        return *kind == FormKind::Lotto6 ? EntryExit::joker6 : EntryExit::joker8;
    return EntryExit::main_menu;
}

EntryExit enter_form(FormKind kind) {
    LottoForm form;
    // The kind comes first: the joker title, the extension and the review screen all depend on it.
    form.kind = kind;
    if (enter_joker(form) == Step::main_menu) return EntryExit::main_menu;
    const Step numbers = kind == FormKind::Lotto6 ? enter_lotto6(form) : enter_lotto8(form);
    if (numbers == Step::main_menu) return EntryExit::main_menu;
    return name_and_store(form);
}

void run_form_entry() {
    EntryExit next = EntryExit::kind_menu;
    while (next != EntryExit::main_menu) {
        switch (next) {
        case EntryExit::kind_menu: next = form_kind_menu(); break;
        case EntryExit::joker6: next = enter_form(FormKind::Lotto6); break;
        case EntryExit::joker8: next = enter_form(FormKind::Lotto8); break;
        // The loop condition keeps this case from being reached; it completes the switch over the
        // enumeration.
        case EntryExit::main_menu: break;
        }
    }
}

}  // namespace lottery
