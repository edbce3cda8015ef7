/*
 * Lays out the two pages of one booklet side in the job's page buffers, and expands the typed
 * title that their headers or footers show. Composing blanks both buffers, writes any header,
 * reads each page's text below it and then writes any footer. It takes the title from the expanded
 * form, so expansion has to run before a side is composed for the current title to appear.
 */
#include "engine/compose.h"

#include <cstdio>
#include <string>

#include "engine/document.h"
#include "engine/job.h"
#include "engine/settings.h"

namespace engine {

namespace {

constexpr std::uint8_t rule_char = 0xc4;

// Clips cell by cell: text that runs over an edge of the buffer loses only the characters outside
// it.
void put_text(PageBuffer& buffer, int row, int column, const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        int c = column + static_cast<int>(i);
        if (row >= 0 && row < page_buffer_rows && c >= 0 && c < page_buffer_columns)
            buffer[row][c] = static_cast<std::uint8_t>(text[i]);
    }
}

// Pages count from 0, so with a page count of 5, page 5 is the first blank one and gets a title
// only by the setting.
bool has_title(const Job& job, int page) {
    return page < job.document.analysis.page_count || job.settings.header_on_blank_pages;
}

// The page number stands at the outer edge of the folded booklet, the title
// at the inner edge; a title that does not fit beside the number is left out.
void write_title(const Job& job, PageBuffer& buffer, int page, int row, int column) {
    if (!has_title(job, page)) return;
    const int columns = job.settings.geometry.columns;
    std::string number = "Page " + std::to_string(page + 1);
    const std::string& title = job.title.expanded;
    // Strictly less, so at least one blank column parts the two: "Page 2" is 6 characters, and at
    // 40 columns a title of 33 fits but one of 34 does not.
    bool fits = static_cast<int>(number.size() + title.size()) < columns;
    if (page % 2 == 1) {
        put_text(buffer, row, column, number);
        if (fits) put_text(buffer, row, column + columns - static_cast<int>(title.size()), title);
    } else {
        if (fits) put_text(buffer, row, column, title);
        put_text(buffer, row, column + columns - static_cast<int>(number.size()), number);
    }
}

void write_rule(const Job& job, PageBuffer& buffer, int page, int row, int column) {
    if (!has_title(job, page)) return;
    put_text(buffer, row, column, std::string(job.settings.geometry.columns, char(rule_char)));
}

}  // namespace

int compose_side(Job& job, int left_page, int right_page) {
    PageBuffer& left_page_buffer = job.composed.left;
    PageBuffer& right_page_buffer = job.composed.right;
    for (PageBuffer* b : {&left_page_buffer, &right_page_buffer})
        for (auto& row : *b) row.fill(' ');
    const PageGeometry& geometry = job.settings.geometry;
    const int left_column = geometry.left_page_left_margin;
    const int right_column = geometry.right_page_left_margin;
    // The first text row. A header moves it down by two: with a top margin of 3 the title is on
    // row 3, the rule on 4 and the text from 5.
    int row = geometry.top_margin;
    if (geometry.header_mode == HeaderMode::header) {
        write_title(job, left_page_buffer, left_page, row, left_column);
        write_title(job, right_page_buffer, right_page, row, right_column);
        write_rule(job, left_page_buffer, left_page, row + 1, left_column);
        write_rule(job, right_page_buffer, right_page, row + 1, right_column);
        row += 2;
    }
    // A negative result is handed on as it came, leaving the buffers partly filled and without a
    // footer.
    if (const int read = read_page_text(job, left_page, left_page_buffer, left_column, row); read < 0)
        return read;
    if (const int read = read_page_text(job, right_page, right_page_buffer, right_column, row);
        read < 0)
        return read;
    if (geometry.header_mode == HeaderMode::footer) {
        write_rule(job, left_page_buffer, left_page, row + geometry.lines, left_column);
        write_rule(job, right_page_buffer, right_page, row + geometry.lines, right_column);
        write_title(job, left_page_buffer, left_page, row + geometry.lines + 1, left_column);
        write_title(job, right_page_buffer, right_page, row + geometry.lines + 1, right_column);
    }
    return 1;
}

void expand_title(Job& job, const platform::LocalTime& now) {
    std::string out;
    auto full = [&] { return out.size() >= static_cast<std::size_t>(title_length); };
    for (const char* p = job.title.typed.c_str(); *p && !full(); ++p) {
        if (*p != '/') {
            out += *p;
            continue;
        }
        char c = *++p;
        // A lone slash at the end is dropped; going on would let the loop step past the
        // terminator.
        if (c == 0) break;
        std::string insert;
        char text[48];
        switch (c) {
        case 'f':
        case 'F':
            insert = job.document.name.empty() ? "Filename" : job.document.name;
            break;
        case 'd':
        case 'D':
            std::snprintf(text, sizeof text, "%02d/%02d/%04d", now.day, now.month, now.year);
            insert = text;
            break;
        case 't':
        case 'T':
            std::snprintf(text, sizeof text, "%02d:%02d", now.hour, now.minute);
            insert = text;
            break;
        default:
            // Any other character stands for itself, so "//" gives one slash.
            insert = std::string(1, c);
        }
        for (char ch : insert) {
            // An insert can cross the limit midway, so it is cut at title_length characters too.
            if (full()) break;
            out += ch;
        }
    }
    job.title.expanded = out;
}

void expand_title(Job& job) { expand_title(job, platform::local_time()); }

}  // namespace engine
