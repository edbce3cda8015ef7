/*
 * Lets the operator choose a directory or file from a scrolling grid. pick_file has build_list
 * fill a list of fixed size, opens the window, then loops: it redraws the whole grid from a View,
 * reads a key and lets the key move the cursor. Names are held padded to the column width, so a
 * leading blank marks an empty cell, and the choice on Enter relies on that. The caller's name
 * changes only when an entry is chosen.
 */
#include "shell/picklist.h"

#include <algorithm>
#include <new>
#include <vector>

#include "platform/ascii.h"
#include "platform/dos.h"
#include "platform/keys.h"
#include "shell/colours.h"
#include "shell/dialogs.h"
#include "shell/startup.h"
#include "tui/keyboard.h"
#include "tui/window.h"

namespace shell {

namespace {

namespace dos = platform::dos;

// A name padded with blanks to the width of a column, as it is drawn.
struct Entry {
    std::string text = std::string(pick_name_width, ' ');
};

// Cuts a name longer than the column and leaves blanks after a shorter one, so that drawing an
// entry covers its whole column and the first blank ends the name.
void set_entry(Entry& e, const std::string& name, bool lower) {
    e.text.assign(pick_name_width, ' ');
    const std::size_t n = std::min<std::size_t>(name.size(), pick_name_width);
    for (std::size_t i = 0; i < n; ++i) e.text[i] = lower ? platform::ascii_lower(name[i]) : name[i];
}

// Byte order, as DOS would sort the names.
bool entry_less(const Entry& a, const Entry& b) {
    return std::lexicographical_compare(
        a.text.begin(), a.text.end(), b.text.begin(), b.text.end(),
        [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
}

// The drive and folders a template names before its file pattern ("pl/" of
// "pl/f11*.txt"): the folder listed, and what a chosen entry is found in.
std::string folder_of(const std::string& file_template) {
    // The separator is kept, so that a name can be appended directly: "c:f11.txt" gives "c:".
    const std::size_t cut = file_template.find_last_of("\\/:");
    return cut == std::string::npos ? std::string() : file_template.substr(0, cut + 1);
}

// Directories first (as DOS reports them), then the matching files in lower
// case; each group sorted. The count, or 0 after "No files or directories".
int build_list(std::vector<Entry>& list, const std::string& file_template) {
    int dirs = 0;
    dos::FindData fd;
    for (int rc = dos::find_first(folder_of(file_template) + "*.*", dos::attr_directory, fd); rc == 0;
         rc = dos::find_next(fd)) {
        // A DOS search for directories reports ordinary files too, so the attribute is tested
        // here. Of the directories only "." is dropped; ".." stays as the way up.
        if (!(fd.entry.attr & dos::attr_directory) || fd.entry.name == ".") continue;
        // Tested before storing, so exactly 600 entries bring no message and the blank entry at
        // index 600 is never overwritten.
        if (dirs == pick_entries) {
            show_error("Too many directories, list is incomplete");
            break;
        }
        set_entry(list[dirs++], fd.entry.name, false);
    }
    // Files share the room with the directories: after 40 directories, 560 files fit.
    int count = dirs;
    const std::string pattern = file_template.empty() ? "*.*" : file_template;
    for (int rc = dos::find_first(pattern, dos::attr_read_only | dos::attr_archive, fd); rc == 0;
         rc = dos::find_next(fd)) {
        if (fd.entry.attr & (dos::attr_directory | dos::attr_volume_label)) continue;
        if (count == pick_entries) {
            show_error("Too many files, list is incomplete");
            break;
        }
        set_entry(list[count++], fd.entry.name, true);
    }
    if (count == 0) {
        show_error("No files or directories");
        return 0;
    }
    // Two separate ranges keep the directories ahead of the files. The unused entries from count
    // on stay out of both, since their blanks would sort to the front.
    std::sort(list.begin(), list.begin() + dirs, entry_less);
    std::sort(list.begin() + dirs, list.begin() + count, entry_less);
    return count;
}

constexpr int columns = 5;
constexpr int visible_rows = 18;

struct View {
    int row = 0, column = 0;  // the cursor
    int first = 0;            // first visible row
    int last_row = 0;         // last row holding an entry
};

void draw(const std::vector<Entry>& list, const View& v) {
    for (int r = 0; r < visible_rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const int row = v.first + r;
            const bool cursor = row == v.row && c == v.column;
            if (cursor) tui::highlight_text();
            const int index = row * columns + c;
            const std::string& text = list[std::min(index, pick_entries)].text;
            // Twelve cells and a gap make 13 to a column: the names begin at 2, 15, 28, 41 and 54.
            tui::put_string_at(c * 13 + 2, r + 1, text);
            if (cursor) tui::normal_text();
        }
    }
}

// Keeps the cursor row within first to first + 17; the view moves, by one row, only when the
// cursor would leave it.
void step_up(View& v) {
    if (v.row == 0) return;
    --v.row;
    if (v.row < v.first) {
        --v.first;
        tui::scroll_window(1);
    }
}

// Stops at the last row, not at the last entry, so the cursor can rest on a blank cell of a partly
// filled row.
void step_down(View& v) {
    if (v.row >= v.last_row) return;
    ++v.row;
    if (v.row >= v.first + visible_rows) {
        ++v.first;
        tui::scroll_window(-1);
    }
}

}  // namespace

bool pick_file(std::string& name) {
    // One blank entry past the last stands for every cell beyond the list.
    std::vector<Entry> list;
    try {
        list.resize(pick_entries + 1);
    } catch (const std::bad_alloc&) {
        show_error("Not enough memory");
        return false;
    }
    const int count = build_list(list, name);
    if (count == 0) return false;

    const auto h = static_cast<std::int16_t>(open_class_window(
        11, 5, 78, 24, information_colours, tui::BorderKind::single, " Select file or directory "));
    tui::set_cursor_kind(tui::CursorKind::hidden);
    View v;
    // The row of the last entry: 7 entries give 6 / 5 = 1, so rows 0 and 1 are used.
    v.last_row = (count - 1) / columns;
    for (;;) {
        draw(list, v);
        switch (tui::read_key()) {
            case platform::keys::enter: {
                const Entry& e = list[std::min(v.row * columns + v.column, pick_entries)];
                // A blank cell cannot be chosen; this break leaves only the switch, and the loop
                // reads the next key.
                if (e.text[0] == ' ') break;
                // A name filling all 12 cells has no blank: find then gives npos and substr takes
                // the whole text.
                name = folder_of(name) + e.text.substr(0, e.text.find(' '));
                tui::close_window(h);
                return true;
            }
            case platform::keys::esc:
                tui::close_window(h);
                return false;
            case platform::keys::up: step_up(v); break;
            case platform::keys::down: step_down(v); break;
            case platform::keys::left:
                if (v.column > 0) --v.column;
                break;
            case platform::keys::right:
                if (v.column < columns - 1) ++v.column;
                break;
            case platform::keys::pgup:
                // One less than the visible rows: from row 0 the first Page Down reaches row 17
                // without scrolling, the next row 34 with first at 17.
                for (int i = 0; i < 17; ++i) step_up(v);
                break;
            case platform::keys::pgdn:
                for (int i = 0; i < 17; ++i) step_down(v);
                break;
            // last_row belongs to the list, not to the cursor, so it is carried over into the new
            // View.
            case platform::keys::home: v = View{0, 0, 0, v.last_row}; break;
            case platform::keys::end:
                while (v.row < v.last_row) step_down(v);
                v.column = columns - 1;
                break;
            default: break;
        }
    }
}

}  // namespace shell
