/*
 * Fills a form with random entries from a pool that is read once at start-up, then asks for a name
 * and writes the form to disk. One pass of the main loop goes from the menu through a check of the
 * pool, the joker digits and the drawing to the storing, building up a single LottoForm on the
 * way. The drawing replaces repeated values until a grid is complete, so it depends on the check
 * made before it. The generator is shared by both kinds of drawing.
 */
#include "lottery/tickfill.h"

#include <algorithm>
#include <string>

#include "lottery/elements.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/screen.h"

namespace lottery {

namespace {

constexpr const char* pool_file = "VEERTIG2";

// Empty means seeding from the clock; a value stays in force until set_fixed_seed is called again.
std::optional<std::uint32_t> fixed_seed;

// Searches only the slots before position, so values left in later slots by an earlier grid do not
// count. For position 0 the range is empty and the result is false.
bool repeats_earlier(const std::vector<float>& slots, std::size_t position) {
    return std::find(slots.begin(), slots.begin() + static_cast<std::ptrdiff_t>(position),
                     slots[position]) != slots.begin() + static_cast<std::ptrdiff_t>(position);
}

void write_values(const std::vector<float>& values) {
    for (float v : values) write_number(v);
}

void start_up_screen() {
    clear_screen();
    draw(FrameBox{2, 3, {12, 5}, {14, 5}, "   L O T T O   -   42         "});
    draw(BarLine{10, 20, {0, 7}, {0, 7}, "      Invullen van formulieren             "});
    draw(BarLine{18, 20, {0, 7}, {0, 7}, "      Duw op een toets...........          "});
}

// The kind of form to fill; nothing ends the program.
std::optional<FormKind> tickfill_menu() {
    clear_screen();
    set_colours({3, 7});
    draw(FrameBox{2, 5, {7, 8}, {14, 8}, " INVULLEN VAN LOTTO-FORMULIEREN "});
    draw(BarLine{8, 20, {14, 4}, {14, 4}, " 1 - INVULLEN VAN LOTTO - 6 "});
    draw(BarLine{10, 20, {14, 4}, {14, 4}, " 2 - INVULLEN VAN LOTTO - 8 "});
    draw(BarLine{12, 20, {14, 0}, {14, 0}, " 3 - NAAR << MSDOS >>       "});
    return wait_form_kind();
}

// Drawing could never complete a grid from such a pool.
void too_few_values_screen() {
    set_colours(base_pair);
    clear_screen();
    draw(BarLine{10, 15, {0, 7}, {0, 7}, " TE WEINIG VERSCHILLENDE GETALLEN IN VEERTIG2 "});
    draw(BarLine{14, 15, {6, 7}, {6, 7}, " DUW OP EEN TOETS ! "});
    set_colours(base_pair);
    wait_key();
    set_colours(base_pair);
}

// True when the joker is confirmed; false when 100 leads back to the menu.
bool enter_joker(LottoForm& form) {
    const bool six = form.kind == FormKind::Lotto6;
    for (;;) {
        if (six) {
            set_colours(base_pair);
            clear_screen();
            draw(FrameBox{2, 10, {15, 11}, {5, 11}, " Geef het Joker-nummer: "});
            draw(FrameBox{2, 50, {15, 11}, {5, 11}, " L O T T O  - 6  "});
            for (int i = 0; i < 4; ++i) line_end();
            set_colours({15, 9});
        } else {
            set_colours({7, 3});
            clear_screen();
            draw(FrameBox{2, 10, {14, 7}, {4, 7}, " 8 GETALLEN :Geef het Joker-nummer: "});
        }
        bool again = false;
        // The loop header has no increment: k moves on only after a digit is accepted, so a
        // refused entry asks for the same place again.
        for (int k = 1; k <= joker_digits;) {
            const std::string label = std::to_string(k) + "e Getal: ";
            float v = 0;
            if (six) {
                v = numeric_entry(" " + label);
            } else {
                if (again) {
                    // The refused digits go before the same place is asked again.
                    set_colours({7, 3});
                    // Whatever was typed, up to the screen's edge.
                    locate(7 + k, 3 + static_cast<int>(label.size()));
                    platform::clear_to_eol();
                }
                locate(7 + k, 3);
                set_colours({0, 7});
                write_text(label);
                set_colours({14, 0});
                v = numeric_entry("");
            }
            // Tested before the range check, which would otherwise refuse 100 like other values of
            // 10 or more.
            if (v == 100) {
                set_colours(base_pair);
                return false;
            }
            again = v >= 10;
            if (again) continue;
            form.joker[static_cast<std::size_t>(k - 1)] = v;
            ++k;
        }
        locate(15, 22);
        set_colours(six ? ColourPair{4, 7} : ColourPair{0, 7});
        write_text(" Het joker-nummer is : ");
        set_colours({7, 14});
        write_values(form.joker);
        line_end();
        if (six) {
            set_colours({29, 9});
            locate(22, 25);
            write_text("Juist       J/N ");
        } else {
            set_colours({30, 9});
            locate(22, 50);
            write_text("Juist       J/N");
        }
        line_end();
        // On 'N' the outer loop starts over at the first digit and the new entries overwrite the
        // old ones.
        if (wait_choice("JN") == 'J') return true;
    }
}

void lotto6_title() {
    locate(2, 10);
    set_colours({4, 7});
    write_text(" INVULLEN VAN HET 6-FORMULIER ");
    line_end();
    set_colours(base_pair);
}

void lotto6_heading(int grid) {
    locate(5, 10);
    set_colours({14, 9});
    write_text(number_text(static_cast<float>(grid)) + "e Rooster                 Duw op << RETURN >>");
    if (grid == 1) line_end();
    set_colours(base_pair);
    numeric_entry(" ");
}

// Sorts the caller's vector in place. The numbers in the form keep their drawn order until
// sort_grids runs.
void show_slots(int row, std::string_view text, ColourPair text_pair, std::vector<float>& slots) {
    sort_slots(slots);
    locate(row, 10);
    set_colours(text_pair);
    write_text(text);
    set_colours({0, 14});
    write_values(slots);
    line_end();
}

void draw_lotto6(LottoForm& form, const NumberPool& pool) {
    clear_screen();
    seed_drawings();
    lotto6_title();
    int grid = 1;
    lotto6_heading(grid);
    std::vector<float> slots(grid_size, 0.0f);
    const char* summary = " LOTTO-6 : DE IN TE VULLEN GETALLEN ZIJN : ";
    // The place within the current grid, counted from 1, while i counts through the numbers of the
    // whole form.
    int position = 1;
    for (int i = 1; i <= number_count(FormKind::Lotto6); ++i) {
        // Tested before a draw, so a full grid is shown here only when another one follows; the
        // last grid is shown after the loop.
        if (position == grid_size + 1) {
            show_slots(18, summary, {4, 7}, slots);
            set_colours({7, 14});
            locate(22, 20);
            numeric_entry(" DUW OP << RETURN >> ");
            set_colours(base_pair);
            clear_screen();
            lotto6_title();
            lotto6_heading(++grid);
            position = 1;
        }
        const float v = draw_from_pool(pool, drawing_generator());
        form.numbers[static_cast<std::size_t>(i - 1)] = v;
        write_number(v);
        line_end();
        slots[static_cast<std::size_t>(position - 1)] = v;
        // A repeat steps both counters back, and the two increments that follow bring them to the
        // same place again: at position 3 with i 3, both drop to 2 and return to 3. The refused
        // value in the form is then overwritten by the next draw. Values need to differ only
        // within a grid, since position restarts with each one.
        if (repeats_earlier(slots, static_cast<std::size_t>(position - 1))) --position, --i;
        ++position;
    }
    show_slots(18, summary, {4, 7}, slots);
    set_colours({14, 9});
    locate(24, 20);
    numeric_entry("DUW OP EEN TOETS");
    set_colours(base_pair);
}

void draw_lotto8(LottoForm& form, const NumberPool& pool) {
    clear_screen();
    seed_drawings();
    draw(FrameBox{2, 20, {14, 0}, {13, 0}, " INVULLEN VAN HET 8-FORMULIER "});
    set_colours(base_pair);
    const int count = number_count(FormKind::Lotto8);
    // The whole form is one grid here, so slots and form.numbers share the same index and no value
    // may occur twice in the form.
    std::vector<float> slots(static_cast<std::size_t>(count), 0.0f);
    for (int i = 1; i <= count; ++i) {
        const float v = draw_from_pool(pool, drawing_generator());
        form.numbers[static_cast<std::size_t>(i - 1)] = v;
        write_number(v);
        line_end();
        slots[static_cast<std::size_t>(i - 1)] = v;
        // Cancels the loop's increment, so the same place is drawn again and the repeated value
        // overwritten.
        if (repeats_earlier(slots, static_cast<std::size_t>(i - 1))) --i;
    }
    show_slots(15, " DE IN TE VULLEN GETALLEN ZIJN : ", {0, 7}, slots);
    set_colours(base_pair);
    set_colours({14, 9});
    locate(22, 20);
    numeric_entry("DUW OP EEN TOETS");
    set_colours(base_pair);
}

// The name of the form; empty to sort again, "M" or "m" to drop it.
std::string ask_form_name(bool six) {
    locate(5, six ? 10 : 3);
    set_colours({4, 7});
    write_text(six ? " GEEF DE NAAM VAN JE 6-FORMULIER " : " GEEF DE NAAM VAN JE 8-fORMULIER ");
    set_colours(six ? ColourPair{7, 0} : ColourPair{7, 14});
    std::string name = text_entry("");
    set_colours(base_pair);
    return name;
}

// A name the form could not be stored under: said, and the name asked again,
// so the drawn form is not lost.
void name_refused() {
    set_colours(base_pair);
    clear_screen();
    draw(BarLine{10, 20, {0, 7}, {16, 7}, " FOUTIEVE FILE-NAAM !!! "});
    set_colours(base_pair);
    lotto_beep();
}

void store_form(LottoForm& form) {
    const bool six = form.kind == FormKind::Lotto6;
    // The outer loop sorts and beeps, the inner one asks for the name. An empty name leaves only
    // the inner loop and so brings the sorting back, which changes nothing in a form already
    // sorted.
    for (;;) {
        clear_screen();
        locate(10, 10);
        set_colours({16, 7});
        write_text(" Ik ben aan het sorteren... Even Geduld A.U.B...");
        line_end();
        platform::present();
        sort_grids(form);
        set_colours(base_pair);
        clear_screen();
        for (int i = 0; i < 3; ++i) lotto_beep();
        for (;;) {
            const std::string name = ask_form_name(six);
            if (name.empty()) break;
            // Returns without writing, so a form cannot be stored under the name M or m from here.
            if (name == "M" || name == "m") return;
            // Set before the call because write_form_file is given nothing but the form.
            form.name = name;
            try {
                write_form_file(form);
            } catch (const LottoError&) {
                name_refused();
                // Stays in the inner loop, so a refused name costs neither another sort nor the
                // beeps after it.
                continue;
            }
            set_colours(base_pair);
            clear_screen();
            return;
        }
    }
}

}  // namespace

NumberPool load_number_pool() {
    ValueReader reader(read_data_file(pool_file));
    float n = 0;
    // The first value of the file is the number of entries that follow it.
    if (!reader.next(n)) throw LottoError(std::string("input past end of ") + pool_file);
    if (n > pool_capacity) throw LottoError(std::string("subscript out of range in ") + pool_file);
    // The cast drops a fraction, so 40.7 reads 40 entries, and a count below 1 gives an empty
    // pool. The limit is tested first, which keeps the cast within the range of int.
    const int count = n >= 1 ? static_cast<int>(n) : 0;
    NumberPool pool;
    for (int i = 1; i <= count; ++i) {
        draw(BarLine{14, 20, {0, 7}, {0, 7}, "      GETALLEN :                           "});
        locate(14, 37);
        write_number(static_cast<float>(i));
        line_end();
        // Read one at a time so that the counter on the screen moves with the reading.
        pool.entries.push_back(read_values(reader, 1, pool_file).front());
    }
    return pool;
}

// Sorts a copy, because std::unique drops only equal neighbours and the pool must keep its order.
// Entries 7, 3, 7 become 3, 7, 7 and count as 2; an empty pool gives 0.
int distinct_values(const NumberPool& pool) {
    std::vector<float> values = pool.entries;
    std::sort(values.begin(), values.end());
    return static_cast<int>(std::unique(values.begin(), values.end()) - values.begin());
}

// Created on the first call and shared by later ones, so seeding through this reference affects
// the draws that follow.
std::mt19937& drawing_generator() {
    static std::mt19937 generator;
    return generator;
}

// With a fixed seed the sequence restarts for each form, so two forms of one kind drawn from the
// same pool get the same numbers.
void seed_drawings() {
    if (fixed_seed) {
        drawing_generator().seed(*fixed_seed);
        return;
    }
    drawing_generator().seed(static_cast<std::uint32_t>(platform::microseconds_now()));
}

void set_fixed_seed(std::optional<std::uint32_t> seed) { fixed_seed = seed; }

// The pool must hold at least one entry, as size() - 1 wraps round for an empty one. The pick is
// by entry and not by value: a value listed twice is twice as likely to come up.
float draw_from_pool(const NumberPool& pool, std::mt19937& generator) {
    std::uniform_int_distribution<std::size_t> pick(0, pool.entries.size() - 1);
    return pool.entries[pick(generator)];
}

void sort_slots(std::vector<float>& slots) { std::sort(slots.begin(), slots.end()); }

void sort_grids(LottoForm& form) {
    // For a Lotto8 form the grid is the whole set, so the loop below sorts once. With a grid of 6
    // and 12 numbers it would sort places 0 to 5 and then 6 to 11.
    const std::size_t grid = form.kind == FormKind::Lotto6 ? grid_size : form.numbers.size();
    for (std::size_t first = 0; first + grid <= form.numbers.size(); first += grid)
        std::sort(form.numbers.begin() + static_cast<std::ptrdiff_t>(first),
                  form.numbers.begin() + static_cast<std::ptrdiff_t>(first + grid));
}

void run_tickfill() {
    join_lotto_base();
    start_up_screen();
    // Read before the loop and kept for all the forms of this run; a later change to the file has
    // no effect until the next start.
    const NumberPool pool = load_number_pool();
    wait_key();
    for (;;) {
        const std::optional<FormKind> kind = tickfill_menu();
        if (!kind) {
            clear_screen();
            set_colours(base_pair);
            return;
        }
        LottoForm form;
        form.kind = *kind;
        // Given its full length now, because the drawing functions assign by index and do not grow
        // the vector.
        form.numbers.assign(static_cast<std::size_t>(number_count(form.kind)), 0.0f);
        const int needed = form.kind == FormKind::Lotto6 ? grid_size : number_count(form.kind);
        // With fewer different values than one grid needs, the redrawing of repeats would go on
        // for ever. Lotto6 needs enough for a single grid only, since values may return in the
        // next one.
        if (distinct_values(pool) < needed) {
            too_few_values_screen();
            continue;
        }
        // The form is local to this pass, so digits already entered are dropped with it.
        if (!enter_joker(form)) continue;
        if (form.kind == FormKind::Lotto6)
            draw_lotto6(form, pool);
        else
            draw_lotto8(form, pool);
        store_form(form);
    }
}

}  // namespace lottery
