/*
 * Lets the user pick a stored form from a listing and shows its numbers on the screen. The current
 * directory is the state the steps share: view_form enters the folder of the chosen kind, lists
 * and reads there, and returns to the base folder after a successful read. Its result tells
 * run_dozedad whether to show the menu again or to end. A LottoError raised on the way is caught
 * in that loop and leads through an error screen back to the menu.
 */
#include "lottery/viewer.h"

#include <algorithm>

#include "lottery/elements.h"
#include "platform/ascii.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/screen.h"

namespace lottery {

namespace dos = platform::dos;

namespace {

// The viewer's folders on the current drive.
constexpr const char* base_folder = "\\LOTTO";

// The path starts at the root of the current drive, so it works from whichever folder an earlier
// pass left current.
std::string folder_of(FormKind kind) {
    return std::string(base_folder) + (kind == FormKind::Lotto6 ? "\\666" : "\\888");
}

// A name longer than its extension that ends in it, in either case.
bool ends_with_ignoring_case(std::string_view s, std::string_view tail) {
    // The size is tested first because the subtraction would wrap round for a name shorter than
    // the extension.
    return s.size() > tail.size() && platform::ascii_iequal(s.substr(s.size() - tail.size()), tail);
}

// Turns a failed change into a LottoError, which run_dozedad catches.
void change_directory(const std::string& dir) {
    if (dos::change_directory(dir) != dos::ok) throw LottoError("path not found: " + dir);
}

// The two lines beside the title box stop at the screen's right edge, so a
// long name or odd joker values never wrap into the box below.
constexpr int heading_column = 52;

void form_heading(std::string_view title, const LottoForm& form, const std::string& file_name,
                  int row) {
    draw(FrameBox{row, 5, {12, 5}, {4, 7}, title});
    // The heading column itself counts, hence the 1: a screen of 80 columns leaves 80 - 52 + 1 =
    // 29 characters.
    const std::size_t room = static_cast<std::size_t>(platform::screen_cols - heading_column + 1);
    // These two lines keep to rows 2 and 3 whatever row the title box is given.
    locate(2, heading_column);
    set_colours({14, 5});
    write_text(("Formulier : " + file_name).substr(0, room));
    line_end();
    locate(3, heading_column);
    std::string joker = "Joker:";
    for (float v : form.joker) joker += number_text(v);
    write_text(joker.substr(0, room));
    line_end();
    line_end();
}

// Lays out the names in cells of 15 columns, five to a row, from the cursor
// row down to row 16; "..." stands for names that find no room.
void list_names(const std::vector<std::string>& names) {
    constexpr std::size_t cell = 15;
    constexpr std::size_t per_row = 5;
    constexpr int last_row = 16;
    // Starts with one empty line so that lines.back() is valid for the first name.
    std::vector<std::string> lines(1);
    for (const std::string& name : names) {
        // At most 74 characters are kept, so that even the longest name fits one row with a blank
        // after it.
        std::string text = name.substr(0, cell * per_row - 1);
        // Leaves at least one blank after a name: 14 characters take one cell, 15 take two.
        const std::size_t cells = text.size() / cell + 1;
        // A name is not split over two rows: with four cells used, one that needs two would make
        // six and starts a new line.
        if (lines.back().size() / cell + cells > per_row) lines.emplace_back();
        // Padding to whole cells keeps the length of a line a multiple of 15, which the division
        // above relies on to count used cells.
        text.resize(cells * cell, ' ');
        lines.back() += text;
    }
    const int first_row = platform::where_y();
    // From row 5 there is room for 12 lines. The lower limit of 0 keeps the conversion from
    // wrapping round when the cursor already stands below the last row.
    const std::size_t room = static_cast<std::size_t>(std::max(0, last_row - first_row + 1));
    if (lines.size() > room) {
        lines.resize(room);
        // The last line kept gives up its fifth cell to the dots; a line with fewer cells in use
        // gets them straight after its own text.
        if (room > 0) lines.back() = lines.back().substr(0, (per_row - 1) * cell) + "...";
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        locate(first_row + static_cast<int>(i), 1);
        write_glyphs(lines[i]);
    }
}

enum class Viewed { menu, end };

// The error screen; returns when Enter is typed.
void viewer_error_screen() {
    set_colours(base_pair);
    clear_screen();
    draw(BarLine{4, 20, {0, 7}, {0, 7}, " ER IS IETS FOUT !!!    "});
    line_end();
    draw(BarLine{10, 20, {0, 7}, {16, 7}, " FOUTIEVE FILE-NAAM !!! "});
    line_end();
    draw(BarLine{17, 40, {14, 0}, {30, 0}, "     DUW OP [ENTER]     "});
    set_colours(base_pair);
    numeric_entry(" ");
    clear_screen();
}

// The kind of form to show; nothing ends the program.
std::optional<FormKind> viewer_menu() {
    set_colours(base_pair);
    clear_screen();
    draw(FrameBox{2, 10, {12, 5}, {14, 5}, " BEKIJKEN VAN FORMULIEREN     "});
    draw(FrameBox{8, 20, {4, 7}, {0, 7}, "   [1] LOTTO -6- FORMULIEREN  "});
    draw(FrameBox{12, 20, {4, 7}, {0, 7}, "   [2] LOTTO -8- FORMULIEREN  "});
    draw(FrameBox{16, 20, {4, 7}, {0, 7}, "   [3] NAAR MSDOS             "});
    set_colours(base_pair);
    return wait_form_kind();
}

// List, choice, reading and showing of one form.
Viewed view_form(FormKind kind) {
    const bool six = kind == FormKind::Lotto6;
    clear_screen();
    // Comes before the listing and the reading, since both work in the current directory.
    change_directory(folder_of(kind));
    draw(FrameBox{2, 20, {14, 7}, {4, 7},
                  six ? " DE 6 - LOTTO FORMULIEREN ZIJN : " : " DE 8 - LOTTO FORMULIEREN ZIJN : "});
    set_colours(base_pair);
    line_end();
    line_end();
    line_end();
    set_colours({11, 9});
    list_names(list_form_names(kind));
    std::string name;
    while (name.empty()) {
        draw(BarLine{18, 10, {4, 7}, {4, 7},
                     six ? "   WELK FORMULIER WIL JE BEKIJKEN ?    "
                         : "   WELK FORMULIER WIL JE DOZEDAD ?    "});
        draw(BarLine{20, 15, {7, 14}, {7, 14}, " GEEF DE NAAM : "});
        set_colours({7, 0});
        name = text_entry("");
        set_colours(base_pair);
    }
    // Leaves the folder of the kind current; the next pass changes directory by a path from the
    // root, so it does not depend on this.
    if (name == "M" || name == "m") return Viewed::menu;
    const std::string file_name = name + form_extension(kind);
    // Must come before the change to the base folder, because the form is looked for in the
    // current directory. If it throws, that change is skipped and the kind's folder stays current.
    const LottoForm form = read_form_file_here(kind, name);
    change_directory(base_folder);
    line_end();
    line_end();
    line_end();
    clear_screen();
    if (six) {
        show_lotto6(form, file_name);
        if (wait_choice("JN") == 'N') return Viewed::end;
        set_colours(base_pair);
        clear_screen();
        return Viewed::menu;
    }
    show_lotto8(form, file_name);
    if (wait_choice("JN") == 'N') return Viewed::end;
    clear_screen();
    return Viewed::menu;
}

}  // namespace

std::string viewer_directory() { return dos::current_full_directory(); }

std::vector<std::string> list_form_names(FormKind kind) {
    std::vector<std::string> names;
    const std::string_view extension = form_extension(kind);
    dos::FindData fd;
    // The search matches 8.3 names; a host name such as "x.6667" has one
    // that ends in the extension but is no form file of the kind.
    for (int r = dos::find_first(std::string("*") + form_extension(kind), dos::attr_read_only, fd); r == dos::ok;
         r = dos::find_next(fd)) {
        // Converted first so that the comparison and the returned name use the same code page as
        // the screen.
        const std::string name = platform::host_name_to_cp437(fd.entry.host_name);
        if (ends_with_ignoring_case(name, extension)) names.push_back(name.substr(0, name.size() - extension.size()));
    }
    return names;
}

void show_lotto6(const LottoForm& form, const std::string& file_name) {
    form_heading(" LOTTO-6 : DE IN TE VULLEN GETALLEN ZIJN : ", form, file_name, 1);
    set_colours({4, 7});
    // Grids 1 to 5 run down the left side by line ends. From grid 6 on the cursor is placed at
    // column 40, one row below this value, which then grows by 2: grid 6 on row 6, grid 7 on row
    // 8.
    int right_row = 5;
    for (int g = 1; g <= lotto6_grids; ++g) {
        line_end();
        if (g <= 5) {
            if (g > 1) line_end();
        } else {
            locate(right_row + 1, 40);
            right_row += 2;
        }
        set_colours({0, 7});
        write_text(" VAK [" + number_text(static_cast<float>(g)) + "] ");
        set_colours({4, 7});
        // The numbers lie grid after grid in one vector, so grid g starts at index grid_size * (g
        // - 1).
        for (int p = 0; p < grid_size; ++p)
            write_number(form.numbers[static_cast<std::size_t>(grid_size * (g - 1) + p)]);
    }
    set_colours(base_pair);
    draw(FrameBox{16, 10, {14, 0}, {7, 0}, " WIL JE NOG EEN FORMULIER DOZEDAD ? "});
    draw(FrameBox{21, 10, {12, 5}, {31, 5}, " DUW OP [J]A OF [N]EEN "});
    set_colours(base_pair);
}

void show_lotto8(const LottoForm& form, const std::string& file_name) {
    clear_screen();
    form_heading(" LOTTO-8 : DE IN TE VULLEN GETALLEN ZIJN : ", form, file_name, 2);
    locate(10, 10);
    // Prints as many numbers as the form holds, running on from row 10 without placing the cursor
    // again.
    for (float v : form.numbers) {
        set_colours({0, 7});
        write_text("[");
        set_colours({4, 7});
        write_number(v);
        set_colours({0, 7});
        write_text("] ");
    }
    draw(FrameBox{14, 10, {14, 0}, {7, 0}, "  WIL JE NOG EEN FORMULIER ZIEN ?   "});
    draw(FrameBox{19, 10, {12, 5}, {31, 5}, " DUW OP [J]A OF [N]EEN "});
    set_colours(base_pair);
}

void run_dozedad() {
    // Runs before the try block, so a LottoError from it would leave run_dozedad without the error
    // screen.
    join_lotto_base();
    set_colours(base_pair);
    clear_screen();
    for (;;) {
        try {
            const std::optional<FormKind> kind = viewer_menu();
            if (!kind) {
                clear_screen();
                return;
            }
            const Viewed after = view_form(*kind);
            if (after == Viewed::end) {
                set_colours(base_pair);
                clear_screen();
                return;
            }
        } catch (const LottoError&) {
            viewer_error_screen();
        }
    }
}

}  // namespace lottery
