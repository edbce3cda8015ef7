#include "lottery/viewer.h"

#include <algorithm>
#include <filesystem>

#include "lottery/elements.h"
#include "platform/screen.h"

namespace lottery {

namespace fs = std::filesystem;

namespace {

std::string current_dir = ".";

// A name longer than its extension that ends in it, in either case.
bool ends_with_ignoring_case(const std::string& s, std::string_view tail) {
    return s.size() > tail.size() &&
           same_ignoring_case(std::string_view(s).substr(s.size() - tail.size()), tail);
}

void change_directory(const std::string& dir) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) throw LottoError("path not found: " + dir);
    current_dir = dir;
}

void form_heading(std::string_view title, const LottoForm& form, const std::string& file_name,
                  int row) {
    draw(FrameBox{row, 5, {12, 5}, {4, 7}, title});
    locate(2, 52);
    set_colours({14, 5});
    write_text("Formulier : " + file_name);
    line_end();
    locate(3, 52);
    write_text("Joker:");
    for (float v : form.joker) write_number(v);
    line_end();
    line_end();
}

// Lays out the names in cells of 15 columns, five to a row, from the cursor
// row down to row 16; "..." stands for names that find no room.
void list_names(const std::vector<std::string>& names) {
    constexpr std::size_t cell = 15;
    constexpr std::size_t per_row = 5;
    constexpr int last_row = 16;
    std::vector<std::string> lines(1);
    for (const std::string& name : names) {
        std::string text = name.substr(0, cell * per_row - 1);
        const std::size_t cells = text.size() / cell + 1;
        if (lines.back().size() / cell + cells > per_row) lines.emplace_back();
        text.resize(cells * cell, ' ');
        lines.back() += text;
    }
    const int first_row = platform::where_y();
    const std::size_t room = static_cast<std::size_t>(std::max(0, last_row - first_row + 1));
    if (lines.size() > room) {
        lines.resize(room);
        if (room > 0) lines.back() = lines.back().substr(0, (per_row - 1) * cell) + "...";
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        locate(first_row + static_cast<int>(i), 1);
        write_text(lines[i]);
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
    change_directory(form_dir(kind));
    draw(FrameBox{2, 20, {14, 7}, {4, 7},
                  six ? " DE 6 - LOTTO FORMULIEREN ZIJN : " : " DE 8 - LOTTO FORMULIEREN ZIJN : "});
    set_colours(base_pair);
    line_end();
    line_end();
    line_end();
    set_colours({11, 9});
    list_names(list_form_names(current_dir, kind));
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
    if (name == "M" || name == "m") return Viewed::menu;
    const std::string file_name = name + form_extension(kind);
    const LottoForm form = read_form_file_in(current_dir, kind, name);
    change_directory(lotto_dir());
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

const std::string& viewer_directory() { return current_dir; }

std::vector<std::string> list_form_names(const std::string& dir, FormKind kind) {
    std::vector<std::string> names;
    const std::string_view extension = form_extension(kind);
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        if (ends_with_ignoring_case(file, extension) && it->is_regular_file(ec))
            names.push_back(file.substr(0, file.size() - extension.size()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

void show_lotto6(const LottoForm& form, const std::string& file_name) {
    form_heading(" LOTTO-6 : DE IN TE VULLEN GETALLEN ZIJN : ", form, file_name, 1);
    set_colours({4, 7});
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
