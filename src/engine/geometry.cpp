/*
 * Keeps margins, columns and lines filling the page that the chosen printer, paper and spacing
 * allow, and converts glyph bytes between the two pin orders. The setters copy the stored bytes
 * into a Work, change and fit them there, and store the result. The limits are looked up from the
 * geometry itself, so a new printer, paper or spacing must be written to it before fitting.
 * Changes to the line or column count, or to the limits, also drop the document's analysis.
 * Presets and format actions go through the setters, while the mirror and copy controls write the
 * margins directly.
 */
#include "engine/geometry.h"

#include <algorithm>

#include "engine/document.h"
#include "engine/job.h"
#include "engine/printers.h"

namespace engine {

namespace {

// The geometry fields in int so that fitting can pass through values that do
// not fit the stored bytes (a damaged file, a too-large request).
struct Work {
    // The block is the text lines plus two rows when there is a header or footer; it is the block,
    // not the lines, that is measured against the page length.
    int lines, block, top, bottom, columns;
    // Inner margins lie at the fold: the left page's right margin and the right page's left
    // margin.
    int left_outer, left_inner, right_inner, right_outer;
};

// The values are matched to Work's fields by position, so both lists must keep the same order.
Work load(const PageGeometry& geometry) {
    return {geometry.lines, geometry.block_lines, geometry.top_margin, geometry.bottom_margin, geometry.columns,
            geometry.left_page_left_margin, geometry.left_page_right_margin, geometry.right_page_left_margin,
            geometry.right_page_right_margin};
}

// The cast keeps only the low eight bits (300 would become 44), so values are fitted before they
// come here.
void store(PageGeometry& geometry, const Work& w) {
    auto byte = [](int v) { return static_cast<std::uint8_t>(v); };
    geometry.lines = byte(w.lines);
    geometry.block_lines = byte(w.block);
    geometry.top_margin = byte(w.top);
    geometry.bottom_margin = byte(w.bottom);
    geometry.columns = byte(w.columns);
    geometry.left_page_left_margin = byte(w.left_outer);
    geometry.left_page_right_margin = byte(w.left_inner);
    geometry.right_page_left_margin = byte(w.right_inner);
    geometry.right_page_right_margin = byte(w.right_outer);
}

// One page's horizontal fit: the outer margin gives way first and is
// refilled first, up to the standard margin.
void fit_page(int& outer, int& inner, int& columns, const PageLimits& limits) {
    // A fold-side margin made negative by a damaged file is taken as 0; the
    // shrinking below then takes the excess from the outer margin first.
    if (inner < 0) inner = 0;
    // Columns go only when both margins are used up. With width 90, outer 5, columns 80 and inner
    // 8, three steps leave outer 2 and the rest unchanged.
    while (outer + columns + inner > limits.page_width) {
        if (outer > 0)
            --outer;
        else if (inner > 0)
            --inner;
        else
            --columns;
    }
    // Outer 2, columns 80 and inner 0 on width 90 with a standard margin of 5 become outer 5 and
    // inner 5. An outer margin already above the standard is kept, and the inner one takes all the
    // slack.
    while (outer + columns + inner < limits.page_width) {
        if (outer < limits.standard_margin)
            ++outer;
        else
            ++inner;
    }
}

void fit_columns(Work& w, const PageLimits& limits) {
    fit_page(w.left_outer, w.left_inner, w.columns, limits);
    // The columns now fit the width, so the right page only moves margins.
    fit_page(w.right_outer, w.right_inner, w.columns, limits);
}

// Saves the line count for as long as a margin can give way: top first, then bottom. Spare rows go
// to the bottom margin.
void fit_lines_keep_count(Work& w, const PageLimits& limits) {
    const int length = limits.page_length;
    while (w.top + w.block + w.bottom > length) {
        if (w.top > 0)
            --w.top;
        else if (w.bottom > 0)
            --w.bottom;
        else {
            // Lines and block drop together, which keeps the two header or footer rows counted in
            // the block.
            --w.lines;
            --w.block;
        }
    }
    while (w.top + w.block + w.bottom < length) ++w.bottom;
}

// The opposite choice: the text takes up the difference and margins shrink only once a single line
// is left. With length 50, top 2, bottom 3, 55 lines and block 57, twelve steps give 43 lines and
// block 45.
void fit_lines_keep_margins(Work& w, const PageLimits& limits) {
    const int length = limits.page_length;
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

void discard_analysis(Job& job) { invalidate_analysis(job.document); }

PageGeometry& geometry_of(Job& job) { return job.settings.geometry; }

}  // namespace

const PageLimits& current_limits(const PageGeometry& geometry) {
    // Paper 1 with spacing 0 gives row 2. The clamp keeps a damaged stored value inside rows 0 to
    // 3.
    const int row = std::clamp(geometry.paper * 2 + geometry.line_spacing, 0, 3);
    return settings_printer(geometry).limits[static_cast<std::size_t>(row)];
}

namespace {

// One fitting step on the stored geometry.
template <void (*fit)(Work&, const PageLimits&)>
void fit_stored(PageGeometry& geometry) {
    Work w = load(geometry);
    fit(w, current_limits(geometry));
    store(geometry, w);
}

}  // namespace

// The template parameter's type selects the Work overload of the same name, so this does not call
// itself.
void fit_columns(PageGeometry& geometry) { fit_stored<fit_columns>(geometry); }

void fit_lines_keep_count(PageGeometry& geometry) { fit_stored<fit_lines_keep_count>(geometry); }

void fit_lines_keep_margins(PageGeometry& geometry) { fit_stored<fit_lines_keep_margins>(geometry); }

// Both fits share one Work and store once at the end, so no half-fitted value is narrowed to a
// byte in between.
void refit(PageGeometry& geometry) {
    Work w = load(geometry);
    fit_lines_keep_count(w, current_limits(geometry));
    fit_columns(w, current_limits(geometry));
    store(geometry, w);
}

bool set_lines(Job& job, std::int16_t lines, std::int16_t top, std::int16_t mode) {
    if (mode < 0 || mode > 2 || lines < 1 || top < 0) {
        apply_default_settings(job);
        return false;
    }
    PageGeometry& geometry = geometry_of(job);
    const int old_lines = geometry.lines;
    Work w = load(geometry);
    geometry.header_mode = static_cast<HeaderMode>(mode);
    w.lines = lines;
    w.block = lines + (mode != 0 ? 2 : 0);
    w.top = top;
    // If the request fits, the bottom margin is simply the remainder. Otherwise the fit cuts it:
    // 66 lines with a header, top 2 and an old bottom of 4 on length 66 lose both margins and then
    // two lines, ending at 64.
    const int length = current_limits(geometry).page_length;
    if (w.top + w.block <= length)
        w.bottom = length - w.top - w.block;
    else
        fit_lines_keep_count(w, current_limits(geometry));  // bottom still holds its previous value
    store(geometry, w);
    // The second test catches a repeated request that the fit had to cut, as when a header is
    // added to a full page. A change of top margin alone keeps the analysis.
    if (lines != old_lines || w.lines != lines) discard_analysis(job);
    return true;
}

bool set_columns(Job& job, std::int16_t columns, std::int16_t left_outer, std::int16_t right_outer) {
    PageGeometry& geometry = geometry_of(job);
    const int old_columns = geometry.columns;
    Work w = load(geometry);
    w.columns = std::max<int>(columns, min_columns);
    w.left_outer = std::max<int>(left_outer, 0);
    w.right_outer = std::max<int>(right_outer, 0);
    const int width = current_limits(geometry).page_width;
    // Either inner margin can come out negative here: width 90, outer 10 and columns 85 give -5.
    // The fit takes that as 0 and brings the outer margin down to 5.
    w.left_inner = width - w.left_outer - w.columns;
    w.right_inner = width - w.right_outer - w.columns;
    const int requested = w.columns;
    fit_columns(w, current_limits(geometry));
    store(geometry, w);
    if (requested != old_columns || w.columns != requested) discard_analysis(job);
    return true;
}

bool set_lines(Job& job, std::int16_t lines, std::int16_t top, HeaderMode mode) {
    return set_lines(job, lines, top, static_cast<std::int16_t>(mode));
}

bool set_printer(Job& job, std::uint8_t printer_class, std::uint8_t deskjet) {
    if (printer_class > 2 || deskjet > 1) return false;
    const auto kind = static_cast<PrinterClass>(printer_class);
    PageGeometry& geometry = geometry_of(job);
    // Choosing the current printer again must not cost the analysis or move the margins, so it
    // returns early; paper and spacing do the same.
    if (geometry.printer_class == kind && geometry.deskjet_flag == deskjet) return true;
    discard_analysis(job);
    geometry.printer_class = kind;
    geometry.deskjet_flag = deskjet;
    refit(geometry);
    return true;
}

bool set_printer(Job& job, PrinterClass printer_class, bool deskjet) {
    return set_printer(job, static_cast<std::uint8_t>(printer_class), deskjet ? 1 : 0);
}

bool set_paper(Job& job, std::uint8_t paper) {
    if (paper > 1) return false;
    PageGeometry& geometry = geometry_of(job);
    if (geometry.paper == paper) return true;
    discard_analysis(job);
    geometry.paper = paper;
    refit(geometry);
    return true;
}

bool set_spacing(Job& job, std::uint8_t spacing) {
    if (spacing > 1) return false;
    PageGeometry& geometry = geometry_of(job);
    if (geometry.line_spacing == spacing) return true;
    discard_analysis(job);
    geometry.line_spacing = spacing;
    // Unlike a printer or paper change, this lets the line count follow the new page length, and
    // it leaves the columns alone.
    fit_lines_keep_margins(geometry);
    return true;
}

bool apply_default_layout(Job& job) {
    set_lines(job, 55, 0, HeaderMode::header);
    set_columns(job, 80, 5, 5);
    return true;
}

namespace {

enum class Lines { count, fill };  // a fixed count, or the page length

// One Quick preset: the spacing first, then lines and columns measured on
// the limits of that spacing (lines and columns touch separate fields, so
// their order does not matter).
void preset(Job& job, std::uint8_t spacing, Lines lines, int count, HeaderMode mode,
            bool full_width) {
    // The line count fitted by this call is replaced below; what matters here is the row of limits
    // it selects.
    set_spacing(job, spacing);
    const PageLimits& limits = current_limits(job.settings.geometry);
    // Two rows are held back because set_lines adds them to the block again: length 66 gives 64
    // lines with a header and 66 without.
    std::int16_t n = static_cast<std::int16_t>(
        lines == Lines::fill ? limits.page_length - (mode != HeaderMode::none ? 2 : 0) : count);
    std::int16_t margin = full_width ? 0 : limits.standard_margin;
    std::int16_t columns = full_width ? limits.page_width : 80;
    set_lines(job, n, 0, mode);
    set_columns(job, columns, margin, margin);
}

}  // namespace

// A page too short for the named count is trimmed by set_lines: on length 50, 55 lines and a
// header end as 48 lines.
bool quick_80x55_wide_header(Job& job) {
    preset(job, 1, Lines::count, 55, HeaderMode::header, false);
    return true;
}
bool quick_80x57_wide(Job& job) {
    preset(job, 1, Lines::count, 57, HeaderMode::none, false);
    return true;
}
bool quick_80x66_close_header(Job& job) {
    preset(job, 0, Lines::count, 66, HeaderMode::header, false);
    return true;
}
bool quick_80x66_close(Job& job) {
    preset(job, 0, Lines::count, 66, HeaderMode::none, false);
    return true;
}
// The count of 0 is ignored, since Lines::fill takes the page length instead.
bool quick_80xmax_close_header(Job& job) {
    preset(job, 0, Lines::fill, 0, HeaderMode::header, false);
    return true;
}
bool quick_80xmax_close(Job& job) {
    preset(job, 0, Lines::fill, 0, HeaderMode::none, false);
    return true;
}
bool quick_maxxmax_close_header(Job& job) {
    preset(job, 0, Lines::fill, 0, HeaderMode::header, true);
    return true;
}
bool quick_maxxmax_close(Job& job) {
    preset(job, 0, Lines::fill, 0, HeaderMode::none, true);
    return true;
}

bool format_close_spacing(Job& job) {
    set_spacing(job, 0);
    return true;
}
bool format_wide_spacing(Job& job) {
    set_spacing(job, 1);
    return true;
}
bool format_header(Job& job) {
    set_lines(job, job.settings.geometry.lines, job.settings.geometry.top_margin, HeaderMode::header);
    return true;
}
bool format_footer(Job& job) {
    set_lines(job, job.settings.geometry.lines, job.settings.geometry.top_margin, HeaderMode::footer);
    return true;
}
// The two rows freed by dropping a header go to the bottom margin, not to the text.
bool format_no_header(Job& job) {
    set_lines(job, job.settings.geometry.lines, job.settings.geometry.top_margin, HeaderMode::none);
    return true;
}

bool control_exit(Job&) { return false; }
// Outer goes to outer and inner to inner, so left margins of 5 and 3 give 3 and 5 on the right.
// Both pages share one column count, so the width stays filled without a fit.
bool control_mirror_left_on_right(Job& job) {
    PageGeometry& geometry = job.settings.geometry;
    geometry.right_page_left_margin = geometry.left_page_right_margin;
    geometry.right_page_right_margin = geometry.left_page_left_margin;
    return true;
}
bool control_mirror_right_on_left(Job& job) {
    PageGeometry& geometry = job.settings.geometry;
    geometry.left_page_left_margin = geometry.right_page_right_margin;
    geometry.left_page_right_margin = geometry.right_page_left_margin;
    return true;
}
// Here the sides are not swapped: 5 and 3 stay 5 and 3, and the left page's outer margin becomes
// the right page's fold margin.
bool control_copy_left_to_right(Job& job) {
    PageGeometry& geometry = job.settings.geometry;
    geometry.right_page_left_margin = geometry.left_page_left_margin;
    geometry.right_page_right_margin = geometry.left_page_right_margin;
    return true;
}
bool control_copy_right_to_left(Job& job) {
    PageGeometry& geometry = job.settings.geometry;
    geometry.left_page_left_margin = geometry.right_page_left_margin;
    geometry.left_page_right_margin = geometry.right_page_right_margin;
    return true;
}

namespace {

// Bit i of b goes to bit map[i].
std::uint8_t move_bits(std::uint8_t b, const int (&map)[8]) {
    // The map must name each bit once, or two source bits would merge into one.
    std::uint8_t out = 0;
    for (int i = 0; i < 8; ++i)
        if (b & (1 << i)) out = static_cast<std::uint8_t>(out | (1 << map[i]));
    return out;
}

}  // namespace

// The high four bits spread to the odd positions of each half: 0xF0 becomes 0xCC.
std::uint8_t to_nine_pin_order(std::uint8_t b) {
    static constexpr int map[8] = {0, 4, 1, 5, 2, 6, 3, 7};
    return move_bits(b, map);
}

// This is the exact inverse, so 0xCC returns to 0xF0.
std::uint8_t to_24_pin_order(std::uint8_t b) {
    static constexpr int map[8] = {0, 2, 4, 6, 1, 3, 5, 7};
    return move_bits(b, map);
}

}  // namespace engine
