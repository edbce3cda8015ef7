/*
 * Turns the filled entry table into the printed listing. Duplicates are collapsed and the sizes
 * totalled, the column count is settled, and then the cells are written row by row between two
 * rules. Each cell gets its colour first, then the name, and after it as much detail as the column
 * count leaves room for. The fit-to-screen choice is stored back in options.column_mode because
 * draw_rule reads the count from there.
 */
#include "lister/listing.h"

#include <string>

#include "lister/entries.h"
#include "lister/filetypes.h"
#include "lister/output.h"
#include "platform/dos.h"
#include "platform/lineconsole.h"

namespace lister {

namespace con = platform::lineconsole;
namespace dos = platform::dos;

namespace {

// Code page 437 line drawing, or plain characters in monochrome.
struct RuleChars {
    char separator, line, top_junction, bottom_junction;
};

RuleChars rule_chars() {
    if (options.mono_mode) return {'|', '-', '+', '+'};
    return {'\xB3', '\xC4', '\xC2', '\xC1'};
}

// Rows of a screenful between pauses, 0 when the listing does not pause;
// asked once per listing, as the screen's size is the one found at start.
int rows_between_pauses(int screen_rows) {
    if (!options.pause_enabled || !con::can_pause()) return 0;
    return screen_rows - 2;  // the last row counted from 0, minus 1
}

// With 25 screen rows per_screen is 23, so the first pause follows row 21 and later ones come 23
// rows apart. Testing for 0 first also keeps the modulo from dividing by zero.
void pause_after_row(int row, int per_screen) {
    // The header line and the top rule stand above the first row.
    if (per_screen <= 0 || (row + 2) % per_screen != 0) return;
    set_colour(3);
    con::read_key_raw([] { write_line("Press any key to continue."); });
    set_colour(7);
}

void write_cell(DirEntry& e, int columns) {
    // Here the name is marker, eight characters, three characters; dropping the marker and putting
    // a blank after the eighth restores the 12-character layout that classify_entry requires.
    if (is_directory(e) && !(options.option_flags & flag_dirs_with_files) &&
        e.display_name[0] == directory_marker) {
        std::string plain = e.display_name.substr(1, 8) + ' ' + e.display_name.substr(9, 3);
        e.display_name = plain;
    }
    // Must come before the size test below: it gives directories the size -1 that selects the
    // <DIR> text.
    classify_entry(e);
    if (e.display_name == "README   ROS" && (options.option_flags & flag_delete_readme)) {
        dos::delete_file("README.ROS");
        e.display_name = "README...ROS";
    }
    write_text(e.display_name);
    if (columns == 6) return;
    if (e.size >= 0) {
        write_size(e.size);
    } else {
        set_colour(9);
        write_text("  <DIR>");
        set_colour(7);
    }
    if (columns == 3) {
        if (options.option_flags & flag_packer_marks)
            compression_mark(e);
        else
            write_attribute_letters(e.attribute);
    } else if (columns == 2) {
        write_attribute_letters(e.attribute);
        write_stamp(e.stamp, 12, 4);
    }
}

}  // namespace

int fit_columns(int entry_count, int screen_rows) {
    // Rows one column can hold. With 25 screen rows that is 20, so 40 entries take two columns, 41
    // take three, and anything above 80 takes six whether it fits or not.
    int a = screen_rows - 1 - 4;
    if (2 * a >= entry_count) return 2;
    if (3 * a >= entry_count) return 3;
    if (4 * a >= entry_count) return 4;
    return 6;
}

// The widths are the sums of what write_cell prints: name 12, size 7, marks or letters 6, stamp
// 14. So 12, 19, 25 and 39; a change to one field has to be made here too.
int cell_width(int columns) {
    switch (columns) {
        case 2: return 39;
        case 3: return 25;
        case 4: return 19;
        default: return 12;
    }
}

void draw_rule(RuleKind kind) {
    RuleChars rc = rule_chars();
    int columns = options.column_mode;
    set_colour(8);
    std::string rule;
    for (int j = 1; j <= columns; ++j) {
        if (j > 1) rule += kind == RuleKind::top ? rc.top_junction : rc.bottom_junction;
        rule.append(static_cast<std::size_t>(cell_width(columns)), rc.line);
    }
    write_text(rule);
    // The bottom rule leaves its line open; run ends it after render_listing returns.
    if (kind == RuleKind::top) con::end_line();
}

void write_attribute_letters(unsigned attribute) {
    set_colour(1);
    std::string s = " ";
    s += attribute & dos::attr_read_only ? 'R' : ' ';
    s += attribute & dos::attr_hidden ? 'H' : ' ';
    s += attribute & dos::attr_system ? 'S' : ' ';
    s += attribute & dos::attr_archive ? 'A' : ' ';
    s += ' ';
    write_text(s);
}

void render_listing() {
    collapse_duplicates();
    run_state.total_bytes = total_size();
    const int screen_rows = con::rows();
    const int per_screen = rows_between_pauses(screen_rows);
    if (options.column_mode == 1)
        options.column_mode = static_cast<std::uint8_t>(fit_columns(run_state.entry_count, screen_rows));
    const int columns = options.column_mode;
    const char separator = rule_chars().separator;
    draw_rule(RuleKind::top);
    const int count = run_state.entry_count;
    // Rounds up: 10 entries in 4 columns make 9 / 4 + 1 = 3 rows. Row 1 then shows entries 1, 4, 7
    // and 10, and the other two rows end in a blank cell.
    const int rows = (count - 1) / columns + 1;
    const std::string blank_cell(static_cast<std::size_t>(cell_width(columns)), ' ');
    for (int i = 1; i <= rows; ++i) {
        for (int j = 1; j <= columns; ++j) {
            int k = (j - 1) * rows + i;  // the table runs down the columns
            if (k > count)
                write_text(blank_cell);
            else
                write_cell(entry_table[static_cast<std::size_t>(k)], columns);
            set_colour(8);
            if (j < columns)
                con::write_char(static_cast<unsigned char>(separator));
            else
                con::end_line();
        }
        pause_after_row(i, per_screen);
    }
    draw_rule(RuleKind::bottom);
}

}  // namespace lister

