// The document reader on any bytes under any reading options: the analysis
// never crashes, and reading the pages back gives exactly the text the
// analysis counted: each page inside its print area, each page ending where
// the next one starts (or on bytes that print nothing), nothing after the last.
#include <cstdio>

#include "engine/compose.h"
#include "engine/document.h"
#include "engine/geometry.h"
#include "engine/imposition.h"
#include "engine/settings.h"
#include "fuzz/foldrex_windows.h"
#include "fuzz/fuzz_support.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/keys.h"
#include "shell/startup.h"
#include "tui/window.h"

namespace {

std::string document_file;

void start() {
    unsetenv("DOS_DRIVES");
    // The checks below look at raw bytes, which are the characters only in
    // code page 437.
    setenv("FOLDREX_CHARSET", "cp437", 1);
    platform::dos::reload_drive_map();
    fuzz::start_foldrex_windows();
    document_file = fuzz::scratch_dir() + "/doc.txt";
}

void set_reading_options(fuzz::Input& in) {
    engine::apply_default_settings(shell::job());
    const std::uint8_t printer = in.byte();
    engine::set_printer(shell::job(), static_cast<std::uint8_t>(printer % 3), static_cast<std::uint8_t>(printer >> 7));
    const std::uint8_t flags = in.byte();
    engine::set_paper(shell::job(), flags & 1);
    engine::set_spacing(shell::job(), (flags >> 1) & 1);
    engine::set_act_on_form_feeds(shell::job(), (flags >> 2) & 1);
    engine::set_truncate_long_lines(shell::job(), (flags >> 3) & 1);
    engine::set_eof_at_1a(shell::job(), (flags >> 4) & 1);
    engine::set_ff_handling(shell::job(), static_cast<std::int8_t>((flags >> 5) % 3 - 1));
    engine::set_tab_columns(shell::job(), static_cast<std::uint8_t>(1 + in.byte() % 99));
    const std::int16_t lines = in.byte(), top = in.byte(), mode = in.byte();
    engine::set_lines(shell::job(), lines, top, static_cast<std::int16_t>(mode % 4));
    const std::int16_t columns = in.byte(), left = in.byte(), right = in.byte();
    engine::set_columns(shell::job(), columns, left, right);
}

// Bytes that may lie between two pages: they end lines or pages and print
// nothing.
bool prints_nothing(int b) { return b == '\n' || b == '\r' || b == '\f'; }

bool ends_text(int b) {
    return (b == 0x1a && shell::job().settings.eof_at_1a) ||
           (b == 0xff && shell::job().settings.ff_handling == -1);
}

// True when the cells from column `from` on of the rows from `row` on hold
// nothing but the filling. Left out of the coverage the fuzzer steers by: it
// is the check, not the code under test.
__attribute__((no_sanitize("coverage", "address"))) bool untouched(const engine::PageBuffer& buffer,
                                                                    char32_t fill, int row, int from) {
    const char32_t* cells = buffer.data()->data();
    bool same = true;
    for (int r = row; r < engine::page_buffer_rows; ++r)
        for (int c = from; c < engine::page_buffer_columns; ++c)
            same &= cells[r * engine::page_buffer_columns + c] == fill;
    return same;
}

// Reads one page twice over different fillings, so that any written cell
// shows in one of them (the second is no character at all). Returns the stream offset where the reader stopped;
// empty tells whether it wrote nothing.
constexpr char32_t no_character = 0x10FFFF;

long read_page(int page, bool& empty) {
    static engine::PageBuffer a, b;
    for (auto& row : a) row.fill(0x00);
    for (auto& row : b) row.fill(no_character);
    fuzz::check(engine::read_page_text(shell::job(), page, a, 0, 0) == 1, "page could not be read");
    fuzz::check(engine::read_page_text(shell::job(), page, b, 0, 0) == 1, "page could not be read again");
    const long stop = static_cast<long>(engine::document_position(shell::job().document));
    empty = untouched(a, 0x00, 0, 0) && untouched(b, no_character, 0, 0);
    if (!empty) {
        // Nothing below the page's lines, nothing right of its columns.
        const engine::PageGeometry& g = shell::job().settings.geometry;
        fuzz::check(untouched(a, 0x00, g.lines, 0) && untouched(b, no_character, g.lines, 0) &&
                        untouched(a, 0x00, 0, g.columns) && untouched(b, no_character, 0, g.columns),
                    "page text outside its print area");
    }
    return stop;
}

void check_pages(const std::string& text) {
    const int count = shell::job().document.analysis.page_count;
    // A text of line feeds alone has no page with text.
    fuzz::check(count >= 0 && count <= engine::max_pages, "page count out of range");
    fuzz::check(shell::job().document.analysis.sheet_count == (count + 3) / 4, "sheet count");
    const auto byte_at = [&](long i) { return static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)]); };
    for (int p = 0; p < count; ++p) {
        const std::int64_t begin = shell::job().document.page_index[p];
        fuzz::check(begin >= 0 && begin <= static_cast<std::int64_t>(text.size()), "page never started");
        bool empty = false;
        const long stop = read_page(p, empty);
        const long next = p + 1 < count ? shell::job().document.page_index[p + 1] : static_cast<long>(text.size());
        if (p + 1 == count && stop > 0 && ends_text(byte_at(stop - 1))) continue;
        fuzz::check(stop <= next, "page read past the start of the next page");
        for (long i = stop; i < next && !ends_text(byte_at(i)); ++i)
            fuzz::check(prints_nothing(byte_at(i)), "text lost between two pages");
    }
    if (count < engine::max_pages) {
        bool empty = false;
        read_page(count, empty);
        fuzz::check(empty, "text after the last page");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool started = (start(), true);
    (void)started;
    fuzz::Input in(data, size);
    set_reading_options(in);
    const std::string text = in.rest();
    fuzz::write_file(document_file, text);
    shell::job().document.name = document_file;
    engine::invalidate_analysis(shell::job().document);

    const fuzz::WindowStack before = fuzz::window_stack();
    platform::headless_keys().clear();
    for (int i = 0; i < 4; ++i) platform::headless_push_key(platform::keys::esc);
    const int analysed = engine::open_document(shell::job()) > 0 ? engine::analyse_document(shell::job()) : -1;
    fuzz::check_same(before, fuzz::window_stack(), "analysis left the window stack changed");
    if (analysed > 0) {
        fuzz::check(!text.empty(), "an empty file was analysed");
        check_pages(text);
    }
    engine::close_document(shell::job().document);
    platform::headless_keys().clear();
    return 0;
}
