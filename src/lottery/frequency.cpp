/*
 * Reads one count per lottery number from a data file and draws them as a list whose colours
 * depend on the counts. Two screens share that path: each reads the whole table first and then
 * passes it to draw_frequency_list, which takes a colour per count. The table is read again on
 * each visit and not kept between them. A failed read is handled in run_divodiru by an error
 * screen and a retry, while show_frequency_screen lets the LottoError pass to its caller.
 */
#include "lottery/frequency.h"

#include <string>

#include "lottery/form_file.h"

namespace lottery {

namespace {

constexpr const char* frequency_file = "FREKW.DAT";

// The bound is exclusive: a count of exactly 169 fails the first entry and takes the second, {30,
// 0}. The first match wins, so entries must stay in descending order.
struct Band {
    float above;
    ColourPair pair;
};

// Tested from the top; below all of them a count shows in (15, 0).
constexpr Band bands[] = {
    {169, {31, 4}}, {159, {30, 0}}, {149, {14, 0}}, {139, {0, 5}},  {129, {6, 7}},  {119, {0, 2}},
    {109, {15, 14}}, {99, {0, 4}},  {89, {11, 0}},  {79, {13, 7}}, {69, {6, 3}},
};

// Both ends are inclusive lottery numbers and must stay within 1 to 42, because the number less
// one indexes the table.
struct ListColumn {
    int first;
    int last;
    int column;
};
constexpr ListColumn list_columns[] = {{1, 10, 2}, {11, 20, 15}, {21, 30, 30}, {31, 40, 45}, {41, 42, 60}};

// The leading blank keeps labels three characters wide, as in " 7-" and "12-".
std::string label_of(int k) { return (k < 10 ? " " : "") + std::to_string(k) + "-"; }

void five_row_box(int row, int column, std::string_view item) {
    const ColourPair pair{0, 7};
    const int width = static_cast<int>(item.size());
    const std::string blanks(item.size(), ' ');
    draw_frame_row(row, column, pair, 201, width, 187);
    draw(BarLine{row + 1, column, pair, pair, blanks});
    draw(BarLine{row + 2, column, pair, pair, item});
    draw(BarLine{row + 3, column, pair, pair, blanks});
    draw_frame_row(row + 4, column, pair, 200, width, 188);
}

// True when 100 is typed, which ends the program.
bool divodiru_error_screen() {
    set_colours(base_pair);
    clear_screen();
    draw(BarLine{10, 20, {0, 7}, {0, 7}, " FOUTIEVE FILE-NAAM "});
    set_colours(base_pair);
    draw(BarLine{20, 20, {4, 7}, {4, 7}, "   DUW OP [ENTER].  "});
    set_colours(base_pair);
    return numeric_entry(" ") == 100;
}

}  // namespace

FrequencyTable read_frequency_table() {
    ValueReader reader(read_data_file(frequency_file));
    std::vector<float> values = read_values(reader, lottery_numbers, frequency_file);
    FrequencyTable table{};
    for (int k = 0; k < lottery_numbers; ++k) table[static_cast<std::size_t>(k)] = values[static_cast<std::size_t>(k)];
    return table;
}

ColourPair colour_for_count(float count) {
    // A count of 100 passes over the bounds from 169 to 109 and stops at 99, giving {0, 4}; a
    // count of exactly 69 matches no band and keeps this pair.
    ColourPair pair{15, 0};
    for (const Band& band : bands) {
        if (count > band.above) {
            pair = band.pair;
            break;
        }
    }
    set_colours(pair);
    return pair;
}

void draw_frequency_list(const FrequencyTable& table) {
    for (const ListColumn& c : list_columns) {
        for (int k = c.first; k <= c.last; ++k) {
            const float count = table[static_cast<std::size_t>(k - 1)];
            colour_for_count(count);
            // Number 23 belongs to the column that starts at 21, so it lands on row 11, column 30.
            locate(9 + (k - c.first), c.column);
            write_text(label_of(k));
            write_number(count);
            line_end();
        }
    }
    set_colours(base_pair);
}

void show_frequency_screen() {
    set_colours(base_pair);
    clear_screen();
    draw(FrameBox{2, 5, {12, 8}, {14, 8}, "      GETAL - DIVODIRUIE         "});
    set_colours(base_pair);
    const FrequencyTable table = read_frequency_table();
    draw_frequency_list(table);
    set_colours(base_pair);
    draw(BarLine{22, 50, {6, 7}, {6, 7}, " DUW OP EEN TOETS ! "});
    line_end();
    set_colours(base_pair);
    wait_key();
}

void run_divodiru() {
    for (;;) {
        set_colours(base_pair);
        clear_screen();
        FrequencyTable table;
        try {
            table = read_frequency_table();
        } catch (const LottoError&) {
            if (divodiru_error_screen()) return;
            // Going round again repeats the read, so a file put in place meanwhile is picked up.
            continue;
        }
        draw(FrameBox{2, 3, {12, 5}, {14, 5}, "   LOTTO -DIVODIRUIE    v2.01 "});
        set_colours(base_pair);
        five_row_box(7, 20, "  1   <F>REKWENTIE DER LOTTO-GETALLEN        ");
        five_row_box(14, 20, "  2   <E>INDE VAN PROGRAMMA                  ");
        set_colours(base_pair);
        const char choice = wait_choice("12FE");
        if (choice == '2' || choice == 'E') {
            clear_screen();
            return;
        }
        set_colours(base_pair);
        clear_screen();
        draw(FrameBox{3, 9, {12, 5}, {14, 5}, "    DIVODIRUIE DER GETALLEN   "});
        set_colours(base_pair);
        draw_frequency_list(table);
        set_colours(base_pair);
        draw(BarLine{23, 40, {6, 7}, {6, 7}, " DUW OP EEN TOETS ! "});
        set_colours(base_pair);
        wait_key();
    }
}

}  // namespace lottery
