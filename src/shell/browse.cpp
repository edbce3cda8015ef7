#include "shell/browse.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <vector>

#include "engine/channel.h"
#include "engine/document.h"
#include "engine/settings.h"
#include "platform/keys.h"
#include "shell/colours.h"
#include "shell/dialogs.h"
#include "shell/preview.h"
#include "shell/startup.h"
#include "tui/keyboard.h"
#include "tui/window.h"

namespace shell {

namespace {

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
    std::int32_t column = 0;
    bool in_tab = false;

    std::int16_t next() {
        if (in_tab) {
            if (column % engine::settings.tab_columns != 0) return blank();
            in_tab = false;
        }
        std::int16_t c = engine::read_text_byte();
        if (c == 9) {
            in_tab = true;
            return blank();
        }
        if (c == 13) {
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

std::int32_t stream_position() { return engine::document_position(); }

bool seek_stream(std::int32_t offset) { return engine::seek_document(offset); }

bool refuse_file_output() {
    if (!engine::output_to_files()) return false;
    show_error(port_is_file);
    return true;
}

// Opens engine::document_name as the document; false after "Can't find
// file".
bool open_browsed_file() {
    if (engine::open_document_file()) return true;
    show_error("Can't find file");
    return false;
}

struct Browse {
    std::vector<std::int32_t>& line_start;
    std::int16_t lines = 0;        // N
    std::int32_t longest = 0;      // W, tabs expanded
    std::int16_t top = 0;          // T
    std::int32_t offset = 0;       // H
    int window = 0;

    // The index pass; false after its message (the stream stays open).
    bool index_file() {
        int w = open_class_window(31, 11, 49, 13, information_colours, 1, " File Browse ");
        tui::put_string_at(2, 1, "Analysing file");
        TabReader reader;
        std::int32_t length = 0;
        bool line_ended = false;
        std::int32_t next_start = 0;
        for (;;) {
            std::int16_t ch = reader.next();
            if (ch == engine::end_of_text) break;
            if (line_ended) {
                // A character after a carriage return opens another line.
                line_ended = false;
                if (lines == max_browse_lines) {
                    tui::close_window(static_cast<std::int16_t>(w));
                    show_error("Too many lines in file");
                    return false;
                }
                line_start[lines] = next_start;
            }
            if (ch == 13) {
                ++lines;
                longest = std::max(longest, length);
                length = 0;
                line_ended = true;
                next_start = stream_position();
            } else {
                ++length;
            }
        }
        tui::close_window(static_cast<std::int16_t>(w));
        if (length != 0) {
            ++lines;
            longest = std::max(longest, length);
        }
        if (lines == 0) {
            show_error("Empty file");
            return false;
        }
        return true;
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
            if (ch == 13 || ch == engine::end_of_text) {
                put_view_row(row, nullptr, 0);
                return;
            }
        }
        std::uint8_t text[view_columns];
        int count = 0;
        while (count < view_columns) {
            std::int16_t ch = reader.next();
            if (ch == 13 || ch == engine::end_of_text) break;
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
        char title[128];
        std::snprintf(title, sizeof title,
                      " Browse lines %d-%d of %d, cols. %ld-%ld of %ld, F1 = Help, ESC = exit ",
                      top + 1, top + shown_lines(), static_cast<int>(lines),
                      static_cast<long>(offset) + 1,
                      static_cast<long>(longest > view_columns ? offset + view_columns : longest),
                      static_cast<long>(longest));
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
        if (!engine::document_is_open() && !open_browsed_file()) return false;
        open_window();
        return true;
    }

    void run() {
        namespace keys = platform::keys;
        open_window();
        for (;;) {
            show_title();
            switch (tui::read_key()) {
            case keys::right:
                if (offset + view_columns < longest) {
                    ++offset;
                    draw_page();
                }
                break;
            case keys::left:
                if (offset > 0) {
                    --offset;
                    draw_page();
                }
                break;
            case keys::down:
                if (top + view_rows < lines) {
                    ++top;
                    move_view_up();
                    draw_line(top + view_rows - 1, view_rows);
                }
                break;
            case keys::up:
                if (top > 0) {
                    --top;
                    move_view_down();
                    draw_line(top, 1);
                }
                break;
            case keys::pgup:
                set_top(top - (view_rows - 1));
                draw_page();
                break;
            case keys::pgdn:
                set_top(top + (view_rows - 1));
                draw_page();
                break;
            case keys::home:
                top = 0;
                offset = 0;
                draw_page();
                break;
            case keys::end:
                set_top(last_top());
                offset = 0;
                draw_page();
                break;
            case keys::f10:
                if (!print()) return;
                break;
            case keys::esc:
                tui::close_window(static_cast<std::int16_t>(window));
                return;
            default:
                show_help_box(19, 8, 61, 18, " File browse help ", browse_help_text);
                break;
            }
        }
    }
};

// Closes the document on every way out of a browse.
struct StreamCloser {
    ~StreamCloser() { engine::close_document(); }
};

}  // namespace

void print_unformatted() {
    const std::int32_t length = engine::document_size();

    int w = open_class_window(42, 5, 75, 8, information_colours, 2, " Printing ");
    tui::set_cursor_kind(0);
    tui::put_string_at(2, 2, "Press ESC to quit");
    TabReader reader;
    for (;;) {
        char progress[64];
        std::snprintf(progress, sizeof progress, "Printing byte %ld of %ld",
                      static_cast<long>(stream_position()), static_cast<long>(length));
        tui::put_string_at(2, 1, progress);
        std::int16_t ch = reader.next();
        if (ch == engine::end_of_text) break;
        bool sent = engine::send_byte(static_cast<std::uint8_t>(ch)) > 0;
        if (sent && ch == 13) sent = engine::send_byte(10) > 0;
        // A refused byte ends the text (the operator's Esc also closed the
        // stream).
        if (!sent) break;
    }
    // The closing form feed goes out even after a failure; the port is then
    // handed what it was given, unless the form feed itself was refused.
    bool ended = engine::send_byte(12) > 0;
    engine::end_output(ended);
    tui::close_window(static_cast<std::int16_t>(w));
}

bool browse_file() {
    std::vector<std::int32_t> index;
    try {
        index.assign(max_browse_lines, 0);
    } catch (const std::bad_alloc&) {
        show_error("Out of memory");
        return true;
    }
    if (enter_file_name() == key_esc) return true;
    if (!open_browsed_file()) return true;
    StreamCloser closer;
    Browse browse{index};
    if (!browse.index_file()) return true;
    browse.run();
    return true;
}

bool print_file_unformatted() {
    if (refuse_file_output()) return true;
    if (enter_file_name() == key_esc) return true;
    if (!open_browsed_file()) return true;
    StreamCloser closer;
    print_unformatted();
    return true;
}

}  // namespace shell
