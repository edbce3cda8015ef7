#include "pdf/draw.h"

#include <algorithm>
#include <vector>

namespace pdf {

namespace {

struct Run {
    std::vector<cairo_glyph_t> glyphs;
    std::vector<cairo_text_cluster_t> clusters;
    std::string text;
};

// Adds a row's cells from its first to its last non-blank one.
void add_row(const std::string& row, double x0, double baseline, const SheetGrid& grid,
             const SheetFont& font, Run& run) {
    const std::size_t width = std::min(row.size(), static_cast<std::size_t>(grid.columns));
    std::size_t first = 0, end = width;
    while (first < end && is_blank_cell(static_cast<unsigned char>(row[first]))) ++first;
    while (end > first && is_blank_cell(static_cast<unsigned char>(row[end - 1]))) --end;
    for (std::size_t c = first; c < end; ++c) {
        const unsigned char ch = static_cast<unsigned char>(row[c]);
        const std::string& piece = font.text[ch];
        run.glyphs.push_back({font.glyph[is_blank_cell(ch) ? 0x20 : ch],
                              x0 + static_cast<double>(c) * grid.cell_width, baseline});
        run.clusters.push_back({static_cast<int>(piece.size()), 1});
        run.text += piece;
    }
}

}  // namespace

void draw_side(cairo_t* cr, const SheetGrid& grid, const SideCells& side, const SheetFont& font) {
    // Every glyph advance is exactly one cell, and the glyphs stand in the
    // middle of their line.
    const double size = grid.cell_width / font.advance;
    cairo_set_font_face(cr, font.face);
    cairo_set_font_size(cr, size);
    cairo_set_font_options(cr, font.options);
    cairo_set_source_rgb(cr, 0, 0, 0);
    const double rise = (grid.line_height + (font.ascent - font.descent) * size) / 2.0;
    const double right_x = grid.left + (grid.columns + grid.gutter) * grid.cell_width;
    // The whole side in one run, each page's rows in order: the drawing
    // library's cost is mostly per run.
    Run run;
    for (const auto* page : {&side.left, &side.right})
        for (std::size_t r = 0; r < page->size(); ++r)
            add_row((*page)[r], page == &side.left ? grid.left : right_x,
                    grid.top + static_cast<double>(r) * grid.line_height + rise, grid, font, run);
    if (run.glyphs.empty()) return;
    cairo_show_text_glyphs(cr, run.text.data(), static_cast<int>(run.text.size()), run.glyphs.data(),
                           static_cast<int>(run.glyphs.size()), run.clusters.data(),
                           static_cast<int>(run.clusters.size()), static_cast<cairo_text_cluster_flags_t>(0));
}

cairo_status_t write_to_sink(void* state, const unsigned char* data, unsigned int length) {
    auto* sink = static_cast<SinkState*>(state);
    if (!sink->write(data, length)) {
        sink->failed = true;
        return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace pdf
