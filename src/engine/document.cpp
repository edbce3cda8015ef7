#include "engine/document.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/imposition.h"
#include "engine/operator.h"
#include "engine/settings.h"
#include "platform/dos.h"

namespace engine {

PageIndex page_index = [] {
    PageIndex index;
    index.fill(-1);
    return index;
}();
Analysis analysis;
std::string document_name;

namespace {

// The open document, read a byte at a time through a buffer of its own:
// asking the stream for every byte is slow.
struct DocumentReader {
    std::FILE* file = nullptr;
    std::vector<unsigned char> buffer = std::vector<unsigned char>(16384);
    std::size_t next = 0;
    std::size_t filled = 0;
    std::int32_t position = 0;  // offset of the next byte

    int get() {
        if (next == filled) {
            filled = std::fread(buffer.data(), 1, buffer.size(), file);
            next = 0;
            if (filled == 0) return EOF;
        }
        ++position;
        return buffer[next++];
    }

    bool seek(std::int32_t offset) {
        if (!file || std::fseek(file, offset, SEEK_SET) != 0) return false;
        next = filled = 0;
        position = offset;
        return true;
    }

    void close() {
        if (file) std::fclose(file);
        file = nullptr;
        next = filled = 0;
        position = 0;
    }
};

DocumentReader reader;

void report(std::string_view message) { current_operator().show_error(message); }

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

void show_analysis(AnalysisStep step) { current_operator().show_analysis(step); }

int analysis_new_page() {
    ++analysis.page;
    if (analysis.page >= max_pages) {
        close_document();
        analysis.page_count = static_cast<std::int16_t>(analysis.page_count + 1);
        show_analysis(AnalysisStep::counted);
        report("Too many pages, " + std::to_string(max_pages) + " is maximum");
        invalidate_analysis();
        return -1;
    }
    page_index[analysis.page] = reader.position;
    count_pages(analysis.page);
    show_analysis(AnalysisStep::counted);
    return 1;
}

}  // namespace

int open_document() {
    if (document_name.empty()) {
        const bool cancelled = !current_operator().ask_document_name();
        if (document_name.empty()) {
            if (!cancelled) report("File name not defined");
            return -1;
        }
    }
    if (!open_document_file()) {
        report("File disappeared");
        return -1;
    }
    return 1;
}

bool open_document_file() {
    close_document();
    int error = 0;
    reader.file = platform::dos::open_file(document_name, "rb", error);
    return reader.file != nullptr;
}

void close_document() { reader.close(); }

bool document_is_open() { return reader.file != nullptr; }

std::int32_t document_position() { return reader.position; }

std::int32_t document_size() {
    std::FILE* f = reader.file;
    if (!f) return 0;
    // The stream stands past the buffered bytes; it comes back there.
    const long at = std::ftell(f);
    if (at < 0 || std::fseek(f, 0, SEEK_END) != 0) return 0;
    const long length = std::ftell(f);
    std::fseek(f, at, SEEK_SET);
    return length < 0 ? 0 : static_cast<std::int32_t>(length);
}

bool seek_document(std::int32_t offset) { return reader.seek(offset); }

std::int16_t read_text_byte() {
    if (!reader.file) return end_of_text;
    for (;;) {
        int b = reader.get();
        if (b == EOF) return end_of_text;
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

void set_preview_page(int page) { analysis.preview_page = static_cast<std::int16_t>(page); }

int analyse_document() {
    if (analysis.analysed) return 1;
    invalidate_analysis();
    page_index.fill(-1);
    if (document_size() == 0 || !reader.seek(0)) {
        report("File is 0 bytes long");
        return -1;
    }
    page_index[0] = 0;
    bool page_full = false;
    PageWalker walker;

    show_analysis(AnalysisStep::begins);
    // The operator hears of the end also after a failure.
    auto restore = [&](int result) {
        show_analysis(AnalysisStep::ends);
        return result;
    };

    for (;;) {
        Step s = walker.next();
        if (s.ending == Step::text_end) break;
        if (s.wrapped_return && page_full) {
            // The return belongs to the line that filled the page, and so does a
            // form feed right after it: the page stays "just ended".
            page_index[analysis.page] = reader.position;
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
                page_index[analysis.page] = reader.position;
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
    select_all_sheets();
    analysis.last_booklet_page = static_cast<std::int16_t>(4 * analysis.sheet_count - 1);
    analysis.analysed = 1;
    show_analysis(AnalysisStep::counted);
    return restore(1);
}

int read_page_text(int page, PageBuffer& buffer, int start_column, int start_row) {
    if (page < 0 || page >= max_pages || page_index[page] == -1) return 1;
    if (!reader.seek(page_index[page])) return -1;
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

}  // namespace engine
