#include "engine/geometry.h"

#include <algorithm>

#include "engine/document.h"

namespace engine {

const PageLimits page_limits[12] = {
    {92, 5, 69}, {92, 5, 57}, {86, 1, 70}, {86, 1, 58},   // HP
    {101, 9, 68}, {101, 9, 60}, {95, 6, 68}, {95, 6, 60},  // Epson 9 pin
    {101, 9, 68}, {101, 9, 60}, {95, 6, 68}, {95, 6, 60},  // Epson 24 pin
};

bool nine_pin_bit_order = true;

namespace {

std::uint8_t* dot_char_table = nullptr;

PageGeometry& geo() { return settings.geometry; }

// The geometry fields in int so that fitting can pass through values that do
// not fit the stored bytes (a damaged file, a too-large request).
struct Work {
    int lines, block, top, bottom, columns, ll, lr, rl, rr;
};

Work load() {
    const PageGeometry& g = geo();
    return {g.lines, g.block_lines, g.top_margin, g.bottom_margin, g.columns,
            g.left_page_left_margin, g.left_page_right_margin, g.right_page_left_margin,
            g.right_page_right_margin};
}

void store(const Work& w) {
    PageGeometry& g = geo();
    auto b = [](int v) { return static_cast<std::uint8_t>(v); };
    g.lines = b(w.lines);
    g.block_lines = b(w.block);
    g.top_margin = b(w.top);
    g.bottom_margin = b(w.bottom);
    g.columns = b(w.columns);
    g.left_page_left_margin = b(w.ll);
    g.left_page_right_margin = b(w.lr);
    g.right_page_left_margin = b(w.rl);
    g.right_page_right_margin = b(w.rr);
}

// One page's horizontal fit: the outer margin gives way first and is
// refilled first, up to the standard margin.
void fit_page(int& outer, int& inner, int& columns, const PageLimits& L) {
    // A fold-side margin made negative by a damaged file is taken as 0; the
    // shrinking below then takes the excess from the outer margin first.
    if (inner < 0) inner = 0;
    while (outer + columns + inner > L.page_width) {
        if (outer > 0)
            --outer;
        else if (inner > 0)
            --inner;
        else
            --columns;
    }
    while (outer + columns + inner < L.page_width) {
        if (outer < L.standard_margin)
            ++outer;
        else
            ++inner;
    }
}

void fit_columns(Work& w) {
    const PageLimits& L = current_limits();
    fit_page(w.ll, w.lr, w.columns, L);
    // The columns now fit the width, so the right page only moves margins.
    fit_page(w.rr, w.rl, w.columns, L);
}

void fit_lines_keep_count(Work& w) {
    const int length = current_limits().page_length;
    while (w.top + w.block + w.bottom > length) {
        if (w.top > 0)
            --w.top;
        else if (w.bottom > 0)
            --w.bottom;
        else {
            --w.lines;
            --w.block;
        }
    }
    while (w.top + w.block + w.bottom < length) ++w.bottom;
}

void fit_lines_keep_margins(Work& w) {
    const int length = current_limits().page_length;
    while (w.top + w.block + w.bottom > length) {
        if (w.lines > 1) {
            --w.lines;
            --w.block;
        } else if (w.top > 0)
            --w.top;
        else
            --w.bottom;
    }
    while (w.top + w.block + w.bottom < length) {
        ++w.lines;
        ++w.block;
    }
}

void convert_table(std::uint8_t (*convert)(std::uint8_t)) {
    if (!dot_char_table) return;
    for (std::size_t i = 0; i < dot_char_table_size; ++i)
        dot_char_table[i] = convert(dot_char_table[i]);
}

// Bit order after a change of printer class.
void match_table_to_printer(PrinterClass k) {
    if (k == PrinterClass::epson_9_pin && !nine_pin_bit_order) {
        convert_table(to_nine_pin_order);
        nine_pin_bit_order = true;
    } else if (k == PrinterClass::epson_24_pin && nine_pin_bit_order) {
        convert_table(to_24_pin_order);
        nine_pin_bit_order = false;
    }
}

}  // namespace

const PageLimits& current_limits() {
    const PageGeometry& g = geo();
    int row = static_cast<int>(g.printer_class) * 4 + g.paper * 2 + g.line_spacing;
    return page_limits[std::clamp(row, 0, 11)];
}

void fit_columns() {
    Work w = load();
    fit_columns(w);
    store(w);
}

void fit_lines_keep_count() {
    Work w = load();
    fit_lines_keep_count(w);
    store(w);
}

void fit_lines_keep_margins() {
    Work w = load();
    fit_lines_keep_margins(w);
    store(w);
}

void refit() {
    Work w = load();
    fit_lines_keep_count(w);
    fit_columns(w);
    store(w);
}

bool set_lines(std::int16_t lines, std::int16_t top, std::int16_t mode) {
    if (mode < 0 || mode > 2 || lines < 1 || top < 0) {
        apply_default_settings();
        return false;
    }
    const int old_lines = geo().lines;
    Work w = load();
    geo().header_mode = static_cast<HeaderMode>(mode);
    w.lines = lines;
    w.block = lines + (mode != 0 ? 2 : 0);
    w.top = top;
    const int length = current_limits().page_length;
    if (w.top + w.block <= length)
        w.bottom = length - w.top - w.block;
    else
        fit_lines_keep_count(w);  // bottom still holds its previous value
    store(w);
    if (lines != old_lines || w.lines != lines) invalidate_analysis();
    return true;
}

bool set_columns(std::int16_t columns, std::int16_t left_outer, std::int16_t right_outer) {
    const int old_columns = geo().columns;
    Work w = load();
    w.columns = std::max<int>(columns, 20);
    w.ll = std::max<int>(left_outer, 0);
    w.rr = std::max<int>(right_outer, 0);
    const int width = current_limits().page_width;
    w.lr = width - w.ll - w.columns;
    w.rl = width - w.rr - w.columns;
    const int requested = w.columns;
    fit_columns(w);
    store(w);
    if (requested != old_columns || w.columns != requested) invalidate_analysis();
    return true;
}

bool set_lines(std::int16_t lines, std::int16_t top, HeaderMode mode) {
    return set_lines(lines, top, static_cast<std::int16_t>(mode));
}

bool set_printer(std::uint8_t printer_class, std::uint8_t deskjet) {
    if (printer_class > 2 || deskjet > 1) return false;
    const auto kind = static_cast<PrinterClass>(printer_class);
    PageGeometry& g = geo();
    if (g.printer_class == kind && g.deskjet_flag == deskjet) return true;
    invalidate_analysis();
    g.printer_class = kind;
    g.deskjet_flag = deskjet;
    refit();
    match_table_to_printer(kind);
    return true;
}

bool set_printer(PrinterClass printer_class, bool deskjet) {
    return set_printer(static_cast<std::uint8_t>(printer_class), deskjet ? 1 : 0);
}

bool set_paper(std::uint8_t paper) {
    if (paper > 1) return false;
    if (geo().paper == paper) return true;
    invalidate_analysis();
    geo().paper = paper;
    refit();
    return true;
}

bool set_spacing(std::uint8_t spacing) {
    if (spacing > 1) return false;
    if (geo().line_spacing == spacing) return true;
    invalidate_analysis();
    geo().line_spacing = spacing;
    fit_lines_keep_margins();
    return true;
}

bool apply_default_layout() {
    set_lines(55, 0, HeaderMode::header);
    set_columns(80, 5, 5);
    return true;
}

namespace {

enum class Lines { count, fill };  // a fixed count, or the page length

// One Quick preset: the spacing first, then lines and columns measured on
// the limits of that spacing (lines and columns touch separate fields, so
// their order does not matter).
void preset(std::uint8_t spacing, Lines lines, int count, HeaderMode mode, bool full_width) {
    set_spacing(spacing);
    const PageLimits& L = current_limits();
    std::int16_t n = static_cast<std::int16_t>(
        lines == Lines::fill ? L.page_length - (mode != HeaderMode::none ? 2 : 0) : count);
    std::int16_t margin = full_width ? 0 : L.standard_margin;
    std::int16_t columns = full_width ? L.page_width : 80;
    set_lines(n, 0, mode);
    set_columns(columns, margin, margin);
}

}  // namespace

bool quick_80x55_wide_header() {
    preset(1, Lines::count, 55, HeaderMode::header, false);
    return true;
}
bool quick_80x57_wide() {
    preset(1, Lines::count, 57, HeaderMode::none, false);
    return true;
}
bool quick_80x66_close_header() {
    preset(0, Lines::count, 66, HeaderMode::header, false);
    return true;
}
bool quick_80x66_close() {
    preset(0, Lines::count, 66, HeaderMode::none, false);
    return true;
}
bool quick_80xmax_close_header() {
    preset(0, Lines::fill, 0, HeaderMode::header, false);
    return true;
}
bool quick_80xmax_close() {
    preset(0, Lines::fill, 0, HeaderMode::none, false);
    return true;
}
bool quick_maxxmax_close_header() {
    preset(0, Lines::fill, 0, HeaderMode::header, true);
    return true;
}
bool quick_maxxmax_close() {
    preset(0, Lines::fill, 0, HeaderMode::none, true);
    return true;
}

bool format_close_spacing() {
    set_spacing(0);
    return true;
}
bool format_wide_spacing() {
    set_spacing(1);
    return true;
}
bool format_header() {
    set_lines(geo().lines, geo().top_margin, HeaderMode::header);
    return true;
}
bool format_footer() {
    set_lines(geo().lines, geo().top_margin, HeaderMode::footer);
    return true;
}
bool format_no_header() {
    set_lines(geo().lines, geo().top_margin, HeaderMode::none);
    return true;
}

bool control_exit() { return false; }
bool control_mirror_left_on_right() {
    geo().right_page_left_margin = geo().left_page_right_margin;
    geo().right_page_right_margin = geo().left_page_left_margin;
    return true;
}
bool control_mirror_right_on_left() {
    geo().left_page_left_margin = geo().right_page_right_margin;
    geo().left_page_right_margin = geo().right_page_left_margin;
    return true;
}
bool control_copy_left_to_right() {
    geo().right_page_left_margin = geo().left_page_left_margin;
    geo().right_page_right_margin = geo().left_page_right_margin;
    return true;
}
bool control_copy_right_to_left() {
    geo().left_page_left_margin = geo().right_page_left_margin;
    geo().left_page_right_margin = geo().right_page_right_margin;
    return true;
}

void attach_dot_char_table(std::uint8_t* table) { dot_char_table = table; }

namespace {

// Bit i of b goes to bit map[i].
std::uint8_t move_bits(std::uint8_t b, const int (&map)[8]) {
    std::uint8_t out = 0;
    for (int i = 0; i < 8; ++i)
        if (b & (1 << i)) out = static_cast<std::uint8_t>(out | (1 << map[i]));
    return out;
}

}  // namespace

std::uint8_t to_nine_pin_order(std::uint8_t b) {
    static constexpr int map[8] = {0, 4, 1, 5, 2, 6, 3, 7};
    return move_bits(b, map);
}

std::uint8_t to_24_pin_order(std::uint8_t b) {
    static constexpr int map[8] = {0, 2, 4, 6, 1, 3, 5, 7};
    return move_bits(b, map);
}

}  // namespace engine
