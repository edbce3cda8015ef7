#include "pdf/draw.h"

#include <algorithm>
#include <vector>

#include "pdf/fold.h"

namespace pdf {

namespace {

// 00h and FFh print blank on the PC, as the space does.
bool is_blank(unsigned char c) { return c == 0x20 || c == 0x00 || c == 0xff; }

struct Run {
    std::vector<cairo_glyph_t> glyphs;
    std::vector<cairo_text_cluster_t> clusters;
    std::string text;
};

void draw_row(cairo_t* cr, const std::string& row, double x0, double baseline,
              const SheetGrid& grid, const SheetFont& font, Run& run) {
    const std::size_t width = std::min(row.size(), static_cast<std::size_t>(grid.columns));
    std::size_t first = 0, end = width;
    while (first < end && is_blank(static_cast<unsigned char>(row[first]))) ++first;
    while (end > first && is_blank(static_cast<unsigned char>(row[end - 1]))) --end;
    if (first == end) return;
    run.glyphs.clear();
    run.clusters.clear();
    run.text.clear();
    for (std::size_t c = first; c < end; ++c) {
        const unsigned char ch = static_cast<unsigned char>(row[c]);
        const std::string& piece = font.text[ch];
        run.glyphs.push_back({font.glyph[is_blank(ch) ? 0x20 : ch],
                              x0 + static_cast<double>(c) * grid.cell_width, baseline});
        run.clusters.push_back({static_cast<int>(piece.size()), 1});
        run.text += piece;
    }
    cairo_show_text_glyphs(cr, run.text.data(), static_cast<int>(run.text.size()),
                           run.glyphs.data(), static_cast<int>(run.glyphs.size()),
                           run.clusters.data(), static_cast<int>(run.clusters.size()),
                           static_cast<cairo_text_cluster_flags_t>(0));
}

void draw_fold_marks(cairo_t* cr, const SheetGrid& grid, int rows) {
    cairo_save(cr);
    cairo_set_line_width(cr, 0.5);
    for (const FoldMark& m : fold_marks(grid, rows)) {
        if (m.y1 <= m.y0) continue;
        cairo_move_to(cr, m.x, m.y0);
        cairo_line_to(cr, m.x, m.y1);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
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
    const double left_x = grid.left + side.creep;
    const double right_x = grid.left + (grid.columns + grid.gutter) * grid.cell_width - side.creep;
    Run run;
    const std::size_t rows = std::max(side.left.size(), side.right.size());
    for (std::size_t r = 0; r < rows; ++r) {
        const double baseline = grid.top + static_cast<double>(r) * grid.line_height + rise;
        if (r < side.left.size()) draw_row(cr, side.left[r], left_x, baseline, grid, font, run);
        if (r < side.right.size()) draw_row(cr, side.right[r], right_x, baseline, grid, font, run);
    }
    if (side.fold_marks) draw_fold_marks(cr, grid, static_cast<int>(rows));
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
