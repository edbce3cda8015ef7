#include "engine/compose.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "engine/document.h"
#include "engine/settings.h"
#include "shell/colours.h"
#include "shell/startup.h"
#include "tui/keyboard.h"
#include "tui/window.h"

namespace engine {

PageBuffer left_page_buffer;
PageBuffer right_page_buffer;
char title_line[title_length + 1] = "/f, /d";
char expanded_title[title_length + 1] = "";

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
    if (g.header_mode == 1) {
        write_title(left_page_buffer, left_page, row, left_column);
        write_title(right_page_buffer, right_page, row, right_column);
        write_rule(left_page_buffer, left_page, row + 1, left_column);
        write_rule(right_page_buffer, right_page, row + 1, right_column);
        row += 2;
    }
    if (read_page_text(left_page, left_page_buffer, left_column, row) < 0) return -1;
    if (read_page_text(right_page, right_page_buffer, right_column, row) < 0) return -1;
    if (g.header_mode == 2) {
        write_rule(left_page_buffer, left_page, row + g.lines, left_column);
        write_rule(right_page_buffer, right_page, row + g.lines, right_column);
        write_title(left_page_buffer, left_page, row + g.lines + 1, left_column);
        write_title(right_page_buffer, right_page, row + g.lines + 1, right_column);
    }
    return 1;
}

void expand_title(const std::tm& now) {
    std::string out;
    auto full = [&] { return out.size() >= static_cast<std::size_t>(title_length); };
    for (const char* p = title_line; *p && !full(); ++p) {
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
            insert = shell::document_name[0] ? shell::document_name : "Filename";
            break;
        case 'd':
        case 'D':
            std::snprintf(text, sizeof text, "%02d/%02d/%04d", now.tm_mday, now.tm_mon + 1,
                          now.tm_year + 1900);
            insert = text;
            break;
        case 't':
        case 'T':
            std::snprintf(text, sizeof text, "%02d:%02d", now.tm_hour, now.tm_min);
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
    std::memcpy(expanded_title, out.c_str(), out.size() + 1);
}

void expand_title() {
    std::time_t t = std::time(nullptr);
    std::tm now{};
    localtime_r(&t, &now);
    expand_title(now);
}

bool edit_title() {
    int w = shell::open_class_window(5, 3, 76, 6, shell::information_colours, 1,
                                     " Enter title line ");
    tui::put_string_at(1, 1, " /f=filename  /d=date  /t=time  //=/\r\n ");
    // The editor works on its own copy and leaves it unchanged after Esc.
    tui::edit_field(title_line, title_length, settings.first_key_delete != 0);
    tui::close_window(static_cast<std::int16_t>(w));
    return true;
}

}  // namespace engine
