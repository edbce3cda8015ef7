#include "engine/compose.h"

#include <cstdio>
#include <string>

#include "engine/document.h"
#include "engine/settings.h"

namespace engine {

PageBuffer left_page_buffer;
PageBuffer right_page_buffer;
std::string title_line = "/f, /d";
std::string expanded_title;

namespace {

constexpr std::uint8_t rule_char = 0xc4;

void put_text(PageBuffer& buffer, int row, int column, const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        int c = column + static_cast<int>(i);
        if (row >= 0 && row < page_buffer_rows && c >= 0 && c < page_buffer_columns)
            buffer[row][c] = static_cast<std::uint8_t>(text[i]);
    }
}

bool has_title(int page) { return page < analysis.page_count || settings.header_on_blank_pages; }

// The page number stands at the outer edge of the folded booklet, the title
// at the inner edge; a title that does not fit beside the number is left out.
void write_title(PageBuffer& buffer, int page, int row, int column) {
    if (!has_title(page)) return;
    const int columns = settings.geometry.columns;
    std::string number = "Page " + std::to_string(page + 1);
    std::string title = expanded_title;
    bool fits = static_cast<int>(number.size() + title.size()) < columns;
    if (page % 2 == 1) {
        put_text(buffer, row, column, number);
        if (fits) put_text(buffer, row, column + columns - static_cast<int>(title.size()), title);
    } else {
        if (fits) put_text(buffer, row, column, title);
        put_text(buffer, row, column + columns - static_cast<int>(number.size()), number);
    }
}

void write_rule(PageBuffer& buffer, int page, int row, int column) {
    if (!has_title(page)) return;
    put_text(buffer, row, column, std::string(settings.geometry.columns, char(rule_char)));
}

}  // namespace

int compose_side(int left_page, int right_page) {
    for (PageBuffer* b : {&left_page_buffer, &right_page_buffer})
        for (auto& row : *b) row.fill(' ');
    const PageGeometry& g = settings.geometry;
    const int left_column = g.left_page_left_margin;
    const int right_column = g.right_page_left_margin;
    int row = g.top_margin;
    if (g.header_mode == HeaderMode::header) {
        write_title(left_page_buffer, left_page, row, left_column);
        write_title(right_page_buffer, right_page, row, right_column);
        write_rule(left_page_buffer, left_page, row + 1, left_column);
        write_rule(right_page_buffer, right_page, row + 1, right_column);
        row += 2;
    }
    if (read_page_text(left_page, left_page_buffer, left_column, row) < 0) return -1;
    if (read_page_text(right_page, right_page_buffer, right_column, row) < 0) return -1;
    if (g.header_mode == HeaderMode::footer) {
        write_rule(left_page_buffer, left_page, row + g.lines, left_column);
        write_rule(right_page_buffer, right_page, row + g.lines, right_column);
        write_title(left_page_buffer, left_page, row + g.lines + 1, left_column);
        write_title(right_page_buffer, right_page, row + g.lines + 1, right_column);
    }
    return 1;
}

void expand_title(const platform::LocalTime& now) {
    std::string out;
    auto full = [&] { return out.size() >= static_cast<std::size_t>(title_length); };
    for (const char* p = title_line.c_str(); *p && !full(); ++p) {
        if (*p != '/') {
            out += *p;
            continue;
        }
        char c = *++p;
        if (c == 0) break;
        std::string insert;
        char text[48];
        switch (c) {
        case 'f':
        case 'F':
            insert = document_name.empty() ? "Filename" : document_name;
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
            insert = std::string(1, c);
        }
        for (char ch : insert) {
            if (full()) break;
            out += ch;
        }
    }
    expanded_title = out;
}

void expand_title() { expand_title(platform::local_time()); }

}  // namespace engine
