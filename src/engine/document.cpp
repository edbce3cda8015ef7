#include "engine/document.h"

#include <cstdio>
#include <string>

#include "engine/imposition.h"
#include "engine/settings.h"
#include "engine/status.h"
#include "platform/console.h"
#include "shell/dialogs.h"
#include "shell/startup.h"
#include "tui/window.h"

namespace engine {

PageIndex page_index = [] {
    PageIndex index;
    index.fill(-1);
    return index;
}();
Analysis analysis;

namespace {

// Offset of the next byte of the document stream; kept here because the
// stream is read a byte at a time and asking the stream each time is slow.
std::int32_t stream_position = 0;

// The reading rules shared by the analysis and the page reader: tabs,
// carriage returns after a wrapped line, form feeds, truncation and wrapping
// at the print width, and the line count of a page. Each step consumes one
// character (or one space of a tab) and says what became of it.
struct Step {
    enum Ending { none, line, page_full, form_feed, text_end };
    bool ordinary = false;        // an ordinary character (tab space included)
    bool stored = false;          // it takes a cell at (row, column)
    bool wrapped_return = false;  // a carriage return absorbed by a wrapped line
    std::uint8_t ch = 0;
    int row = 0, column = 0;
    Ending ending = none;
};

struct PageWalker {
    int column = 0;
    int line = 0;
    bool tab = false;
    bool wrapped = false;

    void new_page() {
        column = 0;
        line = 0;
    }

    Step::Ending end_line() {
        ++line;
        if (line == settings.geometry.lines) {
            new_page();
            return Step::page_full;
        }
        column = 0;
        return Step::line;
    }

    // A step with nothing to report (a tab expansion ended, a form feed
    // skipped) has ordinary false and no ending.
    Step next() {
        Step s;
        const int columns = settings.geometry.columns;
        const bool truncate = settings.truncate_long_lines != 0;
        std::int16_t c;
        if (tab) {
            if (truncate && column >= columns) {
                // The expansion cannot grow past the print width.
                tab = false;
                return s;
            }
            // A damaged setting of 0 must not divide by zero: one space then.
            if (settings.tab_columns > 1 && column % settings.tab_columns != 0) {
                c = ' ';
            } else {
                tab = false;
                return s;
            }
        } else {
            c = read_text_byte();
        }
        if (c == end_of_text) {
            s.ending = Step::text_end;
            return s;
        }
        if (c == 9) {
            c = ' ';
            tab = true;
        }
        if (c == 13) {
            if (wrapped) {
                wrapped = false;
                s.wrapped_return = true;
            } else {
                s.ending = end_line();
            }
            return s;
        }
        if (c == 12) {
            if (!settings.act_on_form_feeds) return s;
            wrapped = false;
            new_page();
            s.ending = Step::form_feed;
            return s;
        }
        wrapped = false;
        s.ordinary = true;
        s.ch = static_cast<std::uint8_t>(c);
        s.row = line;
        s.column = column;
        if (truncate) {
            if (column < columns) {
                s.stored = true;
                ++column;
            }
        } else {
            s.stored = true;
            ++column;
            if (column == columns) {
                wrapped = true;
                s.ending = end_line();
            }
        }
        return s;
    }
};

// The sheet count always follows the page count: four pages to a sheet.
void count_pages(int pages) {
    analysis.page_count = static_cast<std::int16_t>(pages);
    analysis.sheet_count = static_cast<std::int16_t>((pages + 3) / 4);
}

int analysis_new_page() {
    ++analysis.page;
    if (analysis.page >= max_pages) {
        close_document();
        analysis.page_count = static_cast<std::int16_t>(analysis.page_count + 1);
        show_progress_line(true);
        shell::show_error("Too many pages, " + std::to_string(max_pages) + " is maximum");
        invalidate_analysis();
        return -1;
    }
    page_index[analysis.page] = stream_position;
    count_pages(analysis.page);
    show_progress_line(true);
    return 1;
}

std::int32_t document_length() {
    std::FILE* f = shell::document_stream;
    if (std::fseek(f, 0, SEEK_END) != 0) return 0;
    long length = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    stream_position = 0;
    return length < 0 ? 0 : static_cast<std::int32_t>(length);
}

int seek_document(std::int32_t offset) {
    if (!shell::document_stream || std::fseek(shell::document_stream, offset, SEEK_SET) != 0)
        return -1;
    stream_position = offset;
    return 1;
}

}  // namespace

int open_document() {
    if (shell::document_name[0] == 0) {
        int key = shell::enter_file_name();
        if (shell::document_name[0] == 0) {
            if (key != shell::key_esc) shell::show_error("File name not defined");
            return -1;
        }
    }
    close_document();
    shell::document_stream = shell::open_for_reading(shell::document_name);
    if (!shell::document_stream) {
        shell::show_error("File disappeared");
        return -1;
    }
    stream_position = 0;
    return 1;
}

void close_document() {
    if (shell::document_stream) std::fclose(shell::document_stream);
    shell::document_stream = nullptr;
}

std::int16_t read_text_byte() {
    std::FILE* f = shell::document_stream;
    if (!f) return end_of_text;
    for (;;) {
        int b = getc_unlocked(f);
        if (b == EOF) return end_of_text;
        ++stream_position;
        if (b == 0x1a && settings.eof_at_1a) return end_of_text;
        if (b == 0xff) {
            if (settings.ff_handling == -1) return end_of_text;
            if (settings.ff_handling == 1) return ' ';
        }
        if (b == 0x0a) continue;
        return static_cast<std::int16_t>(static_cast<std::int8_t>(b));
    }
}

void invalidate_analysis() {
    analysis.analysed = 0;
    analysis.preview_page = 0;
    analysis.column = 0;
    analysis.line = 0;
    analysis.page = 0;
    analysis.page_count = 0;
    analysis.sheet_count = 0;
}

int analyse_document() {
    if (analysis.analysed) return 1;
    invalidate_analysis();
    page_index.fill(-1);
    if (document_length() == 0) {
        shell::show_error("File is 0 bytes long");
        return -1;
    }
    page_index[0] = 0;
    bool page_full = false;
    PageWalker walker;

    std::int16_t previous = tui::select_window(static_cast<std::int16_t>(shell::status_window));
    show_progress_line(true);
    // The window that was on top comes back on top, also after a failure.
    auto restore = [&](int result) {
        if (previous > 0 && previous != shell::status_window) tui::select_window(previous);
        return result;
    };

    for (;;) {
        Step s = walker.next();
        if (s.ending == Step::text_end) break;
        if (s.wrapped_return && page_full) {
            // The return belongs to the line that filled the page, and so does a
            // form feed right after it: the page stays "just ended".
            page_index[analysis.page] = stream_position;
        }
        if (s.ordinary) page_full = false;
        switch (s.ending) {
        case Step::line:
            // An empty line on the new page: it is no longer "just ended", and a
            // form feed after it must end it.
            page_full = false;
            break;
        case Step::page_full:
            page_full = true;
            if (analysis_new_page() < 0) return restore(-1);
            break;
        case Step::form_feed:
            if (page_full) {
                // The page has just ended by its line count: no extra page.
                page_full = false;
                page_index[analysis.page] = stream_position;
            } else if (analysis_new_page() < 0) {
                return restore(-1);
            }
            break;
        default:
            break;
        }
    }

    analysis.column = static_cast<std::int16_t>(walker.column);
    analysis.line = static_cast<std::int16_t>(walker.line);
    count_pages(analysis.page + ((analysis.column != 0 || analysis.line != 0) ? 1 : 0));
    sheet_selection.first_sheet = 0;
    sheet_selection.last_sheet = static_cast<std::int16_t>(analysis.sheet_count - 1);
    analysis.last_booklet_page = static_cast<std::int16_t>(4 * analysis.sheet_count - 1);
    analysis.analysed = 1;
    show_progress_line(true);
    return restore(1);
}

int read_page_text(int page, PageBuffer& buffer, int start_column, int start_row) {
    if (page < 0 || page >= max_pages || page_index[page] == -1) return 1;
    if (seek_document(page_index[page]) < 0) return -1;
    PageWalker walker;
    for (;;) {
        Step s = walker.next();
        if (s.stored) {
            int r = start_row + s.row, c = start_column + s.column;
            // The geometry keeps pages inside the buffer; a damaged one must
            // not write outside it.
            if (r >= 0 && r < page_buffer_rows && c >= 0 && c < page_buffer_columns)
                buffer[r][c] = s.ch;
        }
        if (s.ending == Step::page_full || s.ending == Step::form_feed ||
            s.ending == Step::text_end)
            return 1;
    }
}

bool analyse_command() {
    if (open_document() > 0) {
        analyse_document();
        close_document();
    }
    return true;
}

}  // namespace engine
