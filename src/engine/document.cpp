#include "engine/document.h"

#include <array>
#include <algorithm>
#include <limits>
#include <string>

#include "engine/imposition.h"
#include "engine/job.h"
#include "engine/operator.h"
#include "engine/settings.h"
#include "platform/control_chars.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/signals.h"
#include "platform/text_file.h"

namespace engine {

namespace {

// The control characters the reading rules act on.
constexpr std::int32_t tab_char = platform::control::tab;
constexpr std::int32_t form_feed_char = platform::control::form_feed;
constexpr std::int32_t return_char = platform::control::carriage_return;
constexpr int dos_end_of_file = platform::control::dos_end_of_file;
// The end of the text among the characters the passes read.
constexpr std::int32_t no_more_text = -1;

// The byte rules of the settings, taken once for a pass.
struct ByteRules {
    bool eof_at_1a;
    std::int8_t ff_handling;
    explicit ByteRules(const Settings& settings)
        : eof_at_1a(settings.eof_at_1a != 0), ff_handling(settings.ff_handling) {}
};

// The next character under the byte rules, inlined into the passes that call
// it for every character. The end marks are bytes of the file: the reader
// gives a character below 20h only for a byte of the file, and code page
// 437's FFh as its own character.
[[gnu::always_inline]] inline std::int32_t next_text_char(platform::TextFile& reader,
                                                          bool& read_fault,
                                                          const ByteRules& rules) {
    const int c = reader.next();
    // A read that fails ends the text, and is noted: the passes that must
    // not take it for the end of the file look.
    if (c < 0) {
        if (c == platform::TextFile::read_failed) read_fault = true;
        return no_more_text;
    }
    if (c == dos_end_of_file && rules.eof_at_1a) return no_more_text;
    if (c == platform::TextFile::cp437_ff) {
        if (rules.ff_handling == -1) return no_more_text;
        if (rules.ff_handling == 1) return ' ';
    }
    return c;
}

void report(const Job& job, std::string_view message) { job.op.show_error(message); }

// What the open says of a file it cannot read.
constexpr std::string_view unreadable = "File disappeared";

// The reading rules shared by the analysis and the page reader: tabs,
// carriage returns after a wrapped line, form feeds, truncation and wrapping
// at the print width, and the line count of a page. Each step consumes one
// character (or one space of a tab) and says what became of it.
struct Step {
    enum Ending { none, line, page_full, form_feed, text_end };
    bool ordinary = false;        // an ordinary character (tab space included)
    bool stored = false;          // it takes a cell at (row, column)
    bool wrapped_return = false;  // a carriage return absorbed by a wrapped line
    char32_t ch = 0;
    int row = 0, column = 0;
    Ending ending = none;
};

struct PageWalker {
    // The reader and the settings of the pass, which do not change while it
    // runs.
    platform::TextFile& reader;
    bool& read_fault;
    const ByteRules rules;
    const bool truncate;
    const int columns;
    const int lines;
    const int tab_columns;
    const bool act_on_form_feeds;
    int column = 0;
    int line = 0;
    bool tab = false;
    bool wrapped = false;

    explicit PageWalker(Job& job)
        : reader(*job.document.reader),
          read_fault(job.document.read_fault),
          rules(job.settings),
          truncate(job.settings.truncate_long_lines != 0),
          columns(job.settings.geometry.columns),
          lines(job.settings.geometry.lines),
          tab_columns(job.settings.tab_columns),
          act_on_form_feeds(job.settings.act_on_form_feeds != 0) {}

    std::int32_t next_char() { return next_text_char(reader, read_fault, rules); }

    void new_page() {
        column = 0;
        line = 0;
    }

    Step::Ending end_line() {
        ++line;
        if (line == lines) {
            new_page();
            return Step::page_full;
        }
        column = 0;
        return Step::line;
    }

    // A step with nothing to report (a tab expansion ended, a form feed
    // skipped) has ordinary false and no ending.
    Step next() {
        if (!tab) return take(next_char());
        if (!tab_goes_on()) return Step{};
        return ordinary(Step{}, ' ');
    }

    // The step of character c, read by the caller.
    Step take(std::int32_t c) {
        Step s;
        switch (c) {
        case no_more_text: s.ending = Step::text_end; return s;
        case tab_char: tab = true; return ordinary(s, ' ');
        case return_char: return carriage_return(s);
        case form_feed_char: return form_feed(s);
        default: return ordinary(s, static_cast<char32_t>(c));
        }
    }

    // How many ordinary characters from here on end no line, so that a run
    // of them can be taken at once: any number when long lines are cut off
    // (the ones past the width are dropped), else up to the last column.
    [[nodiscard]] std::size_t plain_room() const {
        if (tab) return 0;
        if (truncate) return std::numeric_limits<std::size_t>::max();
        return column + 1 < columns ? static_cast<std::size_t>(columns - 1 - column) : 0;
    }

    // Takes count ordinary characters (at most plain_room()); returns how
    // many of them take cells, from the column before the call on.
    int take_plain(std::size_t count) {
        wrapped = false;
        const std::size_t stored =
            column < columns ? std::min(count, static_cast<std::size_t>(columns - column)) : 0;
        column += static_cast<int>(stored);
        return static_cast<int>(stored);
    }

    // Counts c when it is an ordinary character that ends no line, as most
    // are; false leaves it to take. The analysis needs no more of it.
    bool count_plain(std::int32_t c) {
        if (c == tab_char || c == form_feed_char || c == return_char || c == no_more_text)
            return false;
        if (truncate) {
            if (column < columns) ++column;
        } else {
            if (column + 1 >= columns) return false;
            ++column;
        }
        wrapped = false;
        return true;
    }

private:
    // Another space of the tab being expanded, or the expansion has ended.
    bool tab_goes_on() {
        if (truncate && column >= columns) {
            // The expansion cannot grow past the print width.
            tab = false;
            return false;
        }
        // A damaged setting of 0 must not divide by zero: one space then.
        if (tab_columns > 1 && column % tab_columns != 0) return true;
        tab = false;
        return false;
    }

    Step carriage_return(Step s) {
        if (wrapped) {
            wrapped = false;
            s.wrapped_return = true;
        } else {
            s.ending = end_line();
        }
        return s;
    }

    Step form_feed(Step s) {
        if (!act_on_form_feeds) return s;
        wrapped = false;
        new_page();
        s.ending = Step::form_feed;
        return s;
    }

    Step ordinary(Step s, char32_t ch) {
        wrapped = false;
        s.ordinary = true;
        s.ch = ch;
        s.row = line;
        s.column = column;
        if (truncate) {
            if (column < columns) {
                s.stored = true;
                ++column;
            }
            return s;
        }
        s.stored = true;
        ++column;
        if (column == columns) {
            wrapped = true;
            s.ending = end_line();
        }
        return s;
    }
};

// The sheet count always follows the page count: four pages to a sheet.
void count_pages(Analysis& analysis, int pages) {
    analysis.page_count = static_cast<std::int16_t>(pages);
    analysis.sheet_count = static_cast<std::int16_t>((pages + 3) / 4);
}

void show_analysis(const Job& job, AnalysisStep step) { job.op.show_analysis(step); }

int analysis_new_page(Job& job) {
    Analysis& analysis = job.document.analysis;
    ++analysis.page;
    if (analysis.page >= max_pages) {
        close_document(job.document);
        analysis.page_count = static_cast<std::int16_t>(analysis.page_count + 1);
        show_analysis(job, AnalysisStep::counted);
        report(job, "Too many pages, " + std::to_string(max_pages) + " is maximum");
        invalidate_analysis(job.document);
        return -1;
    }
    job.document.page_index[analysis.page] = document_position(job.document);
    count_pages(analysis, analysis.page);
    show_analysis(job, AnalysisStep::counted);
    return 1;
}

}  // namespace

int open_document(Job& job) {
    if (job.document.name.empty()) {
        std::string typed;
        const bool cancelled = !job.op.ask_document_name(typed);
        if (!typed.empty()) job.document.name = typed;
        if (job.document.name.empty()) {
            if (!cancelled) report(job, "File name not defined");
            return -1;
        }
    }
    switch (open_document_text(job)) {
    case DocumentOpen::opened: return 1;
    case DocumentOpen::refused: report(job, unreadable); return -1;
    case DocumentOpen::cancelled: return -1;
    }
    return -1;
}

DocumentOpen open_document_text(Job& job) {
    Document& document = job.document;
    close_document(document);
    std::string host;
    if (platform::dos::host_path(document.name, host) != platform::dos::ok)
        return DocumentOpen::refused;
    // Choosing the charset reads the whole file once: a large one may be
    // stopped.
    const auto progress = [&job](std::uint64_t done, std::uint64_t total) {
        return !platform::termination_requested() && job.op.keep_reading(done, total);
    };
    switch (document.reader->open(host, document.charset_decision, progress)) {
    case platform::OpenStatus::ok: return DocumentOpen::opened;
    case platform::OpenStatus::cancelled: return DocumentOpen::cancelled;
    default: return DocumentOpen::refused;
    }
}

bool open_document_file(Job& job) { return open_document_text(job) == DocumentOpen::opened; }

void close_document(Document& document) { document.reader->close(); }

bool document_is_open(const Document& document) { return document.reader->is_open(); }

std::int64_t document_position(const Document& document) {
    return static_cast<std::int64_t>(document.reader->offset());
}

std::int64_t document_size(const Document& document) {
    return document.reader->is_open() ? static_cast<std::int64_t>(document.reader->size()) : 0;
}

bool seek_document(Document& document, std::int64_t offset) {
    return offset >= 0 && document.reader->seek(static_cast<std::uint64_t>(offset));
}

std::int16_t read_text_byte(Job& job) {
    const std::int32_t c =
        next_text_char(*job.document.reader, job.document.read_fault, ByteRules(job.settings));
    if (c == no_more_text) return end_of_text;
    const unsigned char b = platform::cp437_lookalike(static_cast<char32_t>(c));
    return static_cast<std::int16_t>(static_cast<std::int8_t>(b));
}

bool keep_reading_document(const Job& job) {
    if (platform::termination_requested()) return false;
    return job.op.keep_reading(job.document.reader->offset(), job.document.reader->size());
}

void invalidate_analysis(Document& document) {
    Analysis& analysis = document.analysis;
    analysis.analysed = 0;
    analysis.preview_page = 0;
    analysis.column = 0;
    analysis.line = 0;
    analysis.page = 0;
    analysis.page_count = 0;
    analysis.sheet_count = 0;
}

void set_preview_page(Document& document, int page) {
    document.analysis.preview_page = static_cast<std::int16_t>(page);
}

namespace {

// Bytes of the file between two looks at the operator and at pending signals.
constexpr std::int64_t bytes_between_checks = 4 << 20;

// The pass of an analysis: the reading rules' steps in, the page index and
// the counts out.
struct AnalysisPass {
    enum Outcome { reading, done, failed };
    Job& job;
    Analysis& analysis = job.document.analysis;
    PageIndex& page_index = job.document.page_index;
    PageWalker walker{job};
    // The page has just ended by its line count, and nothing printable has
    // come since: blank lines and a form feed then start no extra page.
    bool page_full = false;
    std::int64_t next_check = bytes_between_checks;

    Outcome take(const Step& s) {
        if (s.wrapped_return && page_full) {
            // The return belongs to the line that filled the page.
            page_index[analysis.page] = document_position(job.document);
        }
        if (s.ordinary) page_full = false;
        switch (s.ending) {
        case Step::text_end: return done;
        case Step::page_full:
            page_full = true;
            return analysis_new_page(job) < 0 ? failed : reading;
        case Step::form_feed:
            if (!page_full) return analysis_new_page(job) < 0 ? failed : reading;
            // The page has just ended by its line count: the blank lines
            // since belong to a page that is never printed, and the next one
            // starts after the form feed.
            page_full = false;
            page_index[analysis.page] = document_position(job.document);
            return reading;
        default: return reading;
        }
    }

    Outcome next() {
        if (walker.tab) return take(walker.next());
        if (const std::size_t room = walker.plain_room()) {
            if (const std::size_t n = walker.reader.read_plain(nullptr, room)) {
                walker.take_plain(n);
                page_full = false;
                return reading;
            }
        }
        const std::int32_t c = walker.next_char();
        if (walker.count_plain(c)) {
            page_full = false;
            return reading;
        }
        return take(walker.take(c));
    }

    // False when the operator or a signal stops the pass.
    bool keep_going() {
        const auto at = static_cast<std::int64_t>(walker.reader.offset());
        if (at < next_check) return true;
        next_check = at + bytes_between_checks;
        return keep_reading_document(job);
    }

    void finish() {
        analysis.column = static_cast<std::int16_t>(walker.column);
        analysis.line = static_cast<std::int16_t>(walker.line);
        count_pages(analysis,
                    analysis.page + ((analysis.column != 0 || analysis.line != 0) ? 1 : 0));
        select_all_sheets(job);
        analysis.last_booklet_page = static_cast<std::int16_t>(4 * analysis.sheet_count - 1);
        analysis.analysed = 1;
        show_analysis(job, AnalysisStep::counted);
    }
};

}  // namespace

int analyse_document(Job& job) {
    Document& document = job.document;
    if (document.analysis.analysed) return 1;
    invalidate_analysis(document);
    document.page_index.fill(-1);
    if (document_size(document) == 0) {
        report(job, "File is 0 bytes long");
        return -1;
    }
    if (!document.reader->seek(0)) {
        report(job, unreadable);
        return -1;
    }
    document.read_fault = false;
    document.page_index[0] = 0;
    show_analysis(job, AnalysisStep::begins);
    AnalysisPass pass{job};
    AnalysisPass::Outcome outcome = AnalysisPass::reading;
    while (outcome == AnalysisPass::reading) {
        if (!pass.keep_going()) {
            // Stopped by the operator: nothing counted stands.
            close_document(document);
            invalidate_analysis(document);
            outcome = AnalysisPass::failed;
            break;
        }
        outcome = pass.next();
    }
    if (outcome == AnalysisPass::done && document.read_fault) {
        // The file ended short of its size: the counts would print a part.
        close_document(document);
        invalidate_analysis(document);
        report(job, unreadable);
        outcome = AnalysisPass::failed;
    }
    if (outcome == AnalysisPass::done) pass.finish();
    // The operator hears of the end also after a failure.
    show_analysis(job, AnalysisStep::ends);
    return outcome == AnalysisPass::done ? 1 : -1;
}

int read_page_text(Job& job, int page, PageBuffer& buffer, int start_column, int start_row) {
    Document& document = job.document;
    if (page < 0 || page >= max_pages || document.page_index[page] == -1) return 1;
    // A page cut short by a file that cannot be read would print as if whole.
    const auto unread = [&job] {
        report(job, unreadable);
        return -1;
    };
    if (!document.reader->seek(document.page_index[page])) return unread();
    document.read_fault = false;
    PageWalker walker{job};
    platform::TextFile& reader = walker.reader;
    // An enormous line (a text without line ends) is read on as the analysis
    // reads: with a look at the operator and at pending signals every so
    // often, so that Esc or a signal stops it.
    std::uint64_t next_check = reader.offset() + bytes_between_checks;
    for (;;) {
        if (reader.offset() >= next_check) {
            next_check = reader.offset() + bytes_between_checks;
            if (!keep_reading_document(job)) return page_stopped;
        }
        if (const std::size_t room = walker.plain_room()) {
            const int row = start_row + walker.line, column = start_column + walker.column;
            std::size_t n = 0;
            if (walker.column >= walker.columns) {
                // Characters past the width of a cut-off line are only
                // skipped, at most up to the next look.
                n = reader.read_plain(nullptr, std::min<std::uint64_t>(
                                                   room, std::max<std::uint64_t>(
                                                             next_check - reader.offset(), 1)));
                if (n) walker.take_plain(n);
            } else if (const std::size_t want =
                           std::min(room, static_cast<std::size_t>(walker.columns - walker.column));
                       row >= 0 && row < page_buffer_rows && column >= 0 &&
                       static_cast<std::size_t>(column) + want <= page_buffer_columns) {
                n = reader.read_plain(buffer[row].data() + column, want);
                if (n) walker.take_plain(n);
            } else {
                // Cells outside the buffer (a damaged geometry) are dropped.
                std::array<char32_t, 256> cells;
                n = reader.read_plain(cells.data(), std::min(want, cells.size()));
                const int stored = n ? walker.take_plain(n) : 0;
                if (row >= 0 && row < page_buffer_rows) {
                    const int from = std::max(column, 0);
                    const int to = std::min(column + stored, page_buffer_columns);
                    if (from < to)
                        std::copy(cells.data() + (from - column), cells.data() + (to - column),
                                  buffer[row].data() + from);
                }
            }
            if (n) continue;
        }
        Step s = walker.next();
        if (s.stored) {
            int r = start_row + s.row, c = start_column + s.column;
            // The geometry keeps pages inside the buffer; a damaged one must
            // not write outside it.
            if (r >= 0 && r < page_buffer_rows && c >= 0 && c < page_buffer_columns)
                buffer[r][c] = s.ch;
        }
        if (s.ending == Step::text_end && document.read_fault) return unread();
        if (s.ending == Step::page_full || s.ending == Step::form_feed ||
            s.ending == Step::text_end)
            return 1;
    }
}

}  // namespace engine
