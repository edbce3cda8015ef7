#include "shell/browse.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/channel.h"
#include "engine/document.h"
#include "engine/settings.h"
#include "platform/console.h"
#include "platform/control_chars.h"
#include "platform/keys.h"
#include "shell/colours.h"
#include "shell/dialogs.h"
#include "shell/operator_windows.h"
#include "shell/preview.h"
#include "shell/startup.h"
#include "shell/status.h"
#include "tui/keyboard.h"
#include "tui/window.h"

namespace shell {

namespace control = platform::control;

namespace {

// Columns of the printing window's first row from column 2 on.
constexpr std::size_t progress_width = 31;

constexpr const char* port_is_file = "Output is to file, select a port and try again";

constexpr std::string_view browse_help_text =
    " Cursor Left/Right - Scroll horizontally\r\n"
    " Cursor Up/Down    - Scroll vertically\r\n"
    " Page Up/Page Down - Page up/down\r\n"
    " Home/End          - Top/bottom of file\r\n"
    " F10               - Print\r\n"
    " ESC               - Exit browse\r\n"
    " Any other key     - This help screen\r\n"
    "\n"
    " Press a key to return to browse ";

// The document's characters with tabs expanded: a tab gives blanks up to
// the next multiple of tab_columns (at least one); the column count starts
// again after every carriage return.
struct TabReader {
    std::int64_t column = 0;
    bool in_tab = false;

    std::int16_t next() {
        if (in_tab) {
            if (column % job().settings.tab_columns != 0) return blank();
            in_tab = false;
        }
        std::int16_t c = engine::read_text_byte(job());
        if (c == control::tab) {
            in_tab = true;
            return blank();
        }
        if (c == control::carriage_return) {
            column = 0;
        } else if (c != engine::end_of_text) {
            ++column;
        }
        return c;
    }

private:
    std::int16_t blank() {
        ++column;
        return ' ';
    }
};

std::int64_t stream_position() { return engine::document_position(job().document); }

bool seek_stream(std::int64_t offset) { return engine::seek_document(job().document, offset); }

bool refuse_file_output() {
    if (!engine::output_to_files(job().settings)) return false;
    show_error(port_is_file);
    return true;
}

// True when the document opened; otherwise "Can't find file", or nothing
// when the operator stopped the look at a large file.
bool opened_or_say(engine::DocumentOpen opened) {
    switch (opened) {
    case engine::DocumentOpen::opened: return true;
    case engine::DocumentOpen::refused: show_error("Can't find file"); return false;
    case engine::DocumentOpen::cancelled: return false;
    }
    return false;
}

// The engine's open, its look at the whole text counted as a check of the
// characters.
engine::DocumentOpen open_document_text() {
    const CheckingCharacters checking;
    return engine::open_document_text(job());
}

// Opens job().document.name as the document, a look at the whole file
// counted on the status window.
bool open_browsed_file() {
    const engine::DocumentOpen opened = open_document_text();
    // The status rows the count took show the analysis again.
    show_progress_line();
    return opened_or_say(opened);
}

// Characters between two looks at the operator's Esc and at signals.
constexpr int characters_between_checks = 1 << 22;

// What one browse shows: the line index and the view over it.
struct Browse {
    std::vector<std::int64_t>& line_start;
    std::int16_t lines = 0;        // N
    std::int64_t longest = 0;      // W, tabs expanded
    std::int16_t top = 0;          // T
    std::int64_t offset = 0;       // H
    int window = 0;

    // Opens the document and runs the index pass, both in the analysis
    // window, which counts how much of the file they have read; false after
    // the message, or when the operator stopped either.
    bool open_and_index() {
        int w = open_class_window(31, 11, 49, 14, information_colours, tui::BorderKind::single, " File Browse ");
        tui::put_string_at(2, 1, "Analysing file");
        platform::present();
        engine::DocumentOpen opened;
        IndexPass pass = IndexPass::stopped;
        {
            const ReadCountIn count(w, 2);
            opened = open_document_text();
            if (opened == engine::DocumentOpen::opened) pass = read_line_index();
        }
        tui::close_window(static_cast<std::int16_t>(w));
        if (!opened_or_say(opened)) return false;
        if (pass == IndexPass::too_many_lines) show_error("Too many lines in file");
        if (pass == IndexPass::done && lines == 0) show_error("Empty file");
        return pass == IndexPass::done && lines != 0;
    }

    enum class IndexPass { done, too_many_lines, stopped };

    // Fills the line index, counting the lines and the longest of them.
    IndexPass read_line_index() {
        TabReader reader;
        std::int64_t length = 0;
        bool line_ended = false;
        std::int64_t next_start = 0;
        for (int until_check = characters_between_checks;; ) {
            if (--until_check == 0) {
                until_check = characters_between_checks;
                if (!engine::keep_reading_document(job())) return IndexPass::stopped;
            }
            std::int16_t ch = reader.next();
            if (ch == engine::end_of_text) break;
            if (line_ended) {
                // A character after a carriage return opens another line.
                line_ended = false;
                if (lines == max_browse_lines) return IndexPass::too_many_lines;
                line_start[lines] = next_start;
            }
            if (ch == control::carriage_return) {
                ++lines;
                longest = std::max(longest, length);
                length = 0;
                line_ended = true;
                next_start = stream_position();
            } else {
                ++length;
            }
        }
        if (length != 0) {
            ++lines;
            longest = std::max(longest, length);
        }
        return IndexPass::done;
    }

    int shown_lines() const { return std::min<int>(lines, view_rows); }
    int last_top() const { return std::max(0, lines - view_rows); }

    // Line k into interior row row, from column offset on.
    void draw_line(int k, int row) {
        if (!seek_stream(line_start[k])) {
            show_error("Seek error");
            return;
        }
        TabReader reader;
        while (reader.column < offset) {
            std::int16_t ch = reader.next();
            if (ch == control::carriage_return || ch == engine::end_of_text) {
                put_view_row(row, nullptr, 0);
                return;
            }
        }
        std::uint8_t text[view_columns];
        int count = 0;
        while (count < view_columns) {
            std::int16_t ch = reader.next();
            if (ch == control::carriage_return || ch == engine::end_of_text) break;
            text[count++] = static_cast<std::uint8_t>(ch);
        }
        put_view_row(row, text, count);
    }

    void draw_page() {
        for (int r = 0; r < shown_lines(); ++r) draw_line(top + r, r + 1);
    }

    void open_window() {
        window = open_view_window();
        draw_page();
    }

    void show_title() {
        char title[160];
        std::snprintf(title, sizeof title,
                      " Browse lines %d-%d of %d, cols. %lld-%lld of %lld, F1 = Help, ESC = exit ",
                      top + 1, top + shown_lines(), static_cast<int>(lines),
                      static_cast<long long>(offset) + 1,
                      static_cast<long long>(longest > view_columns ? offset + view_columns : longest),
                      static_cast<long long>(longest));
        set_view_title(window, title);
    }

    void set_top(int t) { top = static_cast<std::int16_t>(std::clamp(t, 0, last_top())); }

    // F10: the whole file to the printer, then the browse as it was.
    // False when the file cannot be opened again afterwards.
    bool print() {
        if (refuse_file_output()) return true;
        if (!seek_stream(0)) {
            show_error("Seek error");
            return true;
        }
        tui::close_window(static_cast<std::int16_t>(window));
        print_unformatted();
        // Quitting the print closes the document stream; the browse reads on.
        if (!engine::document_is_open(job().document) && !open_browsed_file()) return false;
        open_window();
        return true;
    }

    void scroll_down() {
        if (top + view_rows >= lines) return;
        ++top;
        move_view_up();
        draw_line(top + view_rows - 1, view_rows);
    }

    void scroll_up() {
        if (top == 0) return;
        --top;
        move_view_down();
        draw_line(top, 1);
    }

    // Moves the view to top line t and column offset h and draws it.
    void show_at(int t, std::int64_t h) {
        set_top(t);
        offset = h;
        draw_page();
    }

    // Acts on one key; false when the browse ends.
    bool on_key(std::uint16_t key) {
        namespace keys = platform::keys;
        switch (key) {
        case keys::right:
            if (offset + view_columns < longest) show_at(top, offset + 1);
            return true;
        case keys::left:
            if (offset > 0) show_at(top, offset - 1);
            return true;
        case keys::down: scroll_down(); return true;
        case keys::up: scroll_up(); return true;
        case keys::pgup: show_at(top - (view_rows - 1), offset); return true;
        case keys::pgdn: show_at(top + (view_rows - 1), offset); return true;
        case keys::home: show_at(0, 0); return true;
        case keys::end: show_at(last_top(), 0); return true;
        case keys::f10: return print();
        case keys::esc: tui::close_window(static_cast<std::int16_t>(window)); return false;
        default:
            show_help_box(19, 8, 61, 18, " File browse help ", browse_help_text);
            return true;
        }
    }

    void run() {
        open_window();
        do {
            show_title();
        } while (on_key(tui::read_key()));
    }
};

// Closes the document on every way out of a browse.
struct StreamCloser {
    ~StreamCloser() { engine::close_document(job().document); }
};

}  // namespace

namespace {

// "Printing byte %lld of %lld", or the counts in K, M, G... where the bytes
// would run out of the window.
std::string printing_progress(std::int64_t position, std::int64_t length) {
    char text[80];
    std::snprintf(text, sizeof text, "Printing byte %lld of %lld", static_cast<long long>(position),
                  static_cast<long long>(length));
    if (std::strlen(text) <= progress_width) return text;
    // Too wide for the window: both counts in the smallest unit that fits.
    for (const char unit : std::string_view("KMGTPE")) {
        position /= 1024;
        length /= 1024;
        std::snprintf(text, sizeof text, "Printing %lld%c of %lld%c",
                      static_cast<long long>(position), unit, static_cast<long long>(length), unit);
        if (std::strlen(text) <= progress_width) break;
    }
    return text;
}

}  // namespace

void print_unformatted() {
    const std::int64_t length = engine::document_size(job().document);

    int w = open_class_window(42, 5, 75, 8, information_colours, tui::BorderKind::double_line, " Printing ");
    tui::set_cursor_kind(tui::CursorKind::hidden);
    tui::put_string_at(2, 2, "Press ESC to quit");
    TabReader reader;
    for (;;) {
        // Blanks to the window's edge: the K form is shorter than the bytes.
        std::string progress = printing_progress(stream_position(), length);
        progress.resize(progress_width, ' ');
        tui::put_string_at(2, 1, progress);
        std::int16_t ch = reader.next();
        if (ch == engine::end_of_text) break;
        bool sent = engine::send_byte(job(), static_cast<std::uint8_t>(ch)) > 0;
        if (sent && ch == control::carriage_return) sent = engine::send_byte(job(), control::line_feed) > 0;
        // A refused byte ends the text (the operator's Esc also closed the
        // stream).
        if (!sent) break;
    }
    // The closing form feed goes out even after a failure; the port is then
    // handed what it was given, unless the form feed itself was refused.
    bool ended = engine::send_byte(job(), control::form_feed) > 0;
    engine::end_output(job(), ended);
    tui::close_window(static_cast<std::int16_t>(w));
}

bool browse_file() {
    std::vector<std::int64_t> index;
    try {
        index.assign(max_browse_lines, 0);
    } catch (const std::bad_alloc&) {
        show_error("Out of memory");
        return true;
    }
    if (enter_file_name() == key_esc) return true;
    StreamCloser closer;
    Browse browse{index};
    if (!browse.open_and_index()) return true;
    browse.run();
    return true;
}

bool print_file_unformatted() {
    if (refuse_file_output()) return true;
    if (enter_file_name() == key_esc) return true;
    if (!open_browsed_file()) return true;
    StreamCloser closer;
    // A file without text is refused as the browse refuses it, rather than
    // ejecting a blank sheet.
    if (engine::read_text_byte(job()) == engine::end_of_text) {
        show_error("Empty file");
        return true;
    }
    if (!seek_stream(0)) {
        show_error("Seek error");
        return true;
    }
    print_unformatted();
    return true;
}

}  // namespace shell
