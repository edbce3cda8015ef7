#include "pdf/proof.h"

#include <cairo.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>

#include "pdf/draw.h"
#include "pdf/fold.h"
#include "pdf/font.h"
#include "pdf/png.h"

namespace pdf {

bool ProofPainter::prepare(const SheetGrid& grid, double dots_per_inch, std::string& error) {
    const SheetFont* font = sheet_font(error);
    if (!font) return false;
    font_ = font;
    const bool same = dots_ == dots_per_inch && grid_.sheet_width == grid.sheet_width &&
                      grid_.sheet_height == grid.sheet_height &&
                      grid_.cell_width == grid.cell_width && grid_.line_height == grid.line_height;
    grid_ = grid;
    if (same) return true;
    dots_ = dots_per_inch;
    scale_ = dots_per_inch / 72.0;
    width_ = static_cast<int>(std::lround(grid.sheet_width * scale_));
    height_ = static_cast<int>(std::lround(grid.sheet_height * scale_));
    layout_ = side_layout(grid, *font);
    font_size_ = layout_.font_size;
    // A box wide enough for glyphs that reach into the cells beside theirs.
    const double cell = grid.cell_width * scale_;
    const double up = font->ascent * font_size_ * scale_,
                 down = font->descent * font_size_ * scale_;
    origin_x_ = static_cast<int>(std::ceil(cell)) + 2;
    origin_y_ = static_cast<int>(std::ceil(up)) + 2;
    box_w_ = origin_x_ + 2 * static_cast<int>(std::ceil(cell)) + 4;
    box_h_ = origin_y_ + static_cast<int>(std::ceil(down)) + 3;
    glyphs_.clear();
    ascii_glyphs_.fill(nullptr);
    return true;
}

const ProofPainter::Glyph& ProofPainter::glyph(unsigned index) {
    Glyph& g = glyphs_[index];
    if (g.drawn) return g;
    g.drawn = true;
    const SheetFont* font = font_;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, box_w_, box_h_);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale_, scale_);
    cairo_set_font_face(cr, font->face);
    cairo_set_font_size(cr, font_size_);
    cairo_set_font_options(cr, font->options);
    cairo_set_source_rgb(cr, 0, 0, 0);
    const cairo_glyph_t one{index, origin_x_ / scale_, origin_y_ / scale_};
    cairo_show_glyphs(cr, &one, 1);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    g.ink.assign(static_cast<std::size_t>(box_w_ * box_h_), 0);
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        const std::uint8_t* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < box_h_; ++y)
            std::memcpy(g.ink.data() + static_cast<std::size_t>(y * box_w_), data + y * stride,
                        static_cast<std::size_t>(box_w_));
    }
    g.x0 = box_w_, g.y0 = box_h_;
    for (int y = 0; y < box_h_; ++y)
        for (int x = 0; x < box_w_; ++x)
            if (g.ink[static_cast<std::size_t>(y * box_w_ + x)]) {
                g.x0 = std::min(g.x0, x), g.x1 = std::max(g.x1, x + 1);
                g.y0 = std::min(g.y0, y), g.y1 = std::max(g.y1, y + 1);
            }
    cairo_surface_destroy(surface);
    return g;
}

const ProofPainter::Glyph& ProofPainter::cell(char32_t ch) {
    if (ch < ascii_glyphs_.size()) {
        if (!ascii_glyphs_[ch]) ascii_glyphs_[ch] = &glyph(cell_glyph(*font_, ch).glyph);
        return *ascii_glyphs_[ch];
    }
    return glyph(cell_glyph(*font_, ch).glyph);
}

namespace {

// White less the ink, no darker than black, for pixels [from, to) of a row.
void darken(std::uint8_t* out, const std::uint8_t* ink, int from, int to) {
    for (int x = from; x < to; ++x)
        out[x] = static_cast<std::uint8_t>(out[x] > ink[x] ? out[x] - ink[x] : 0);
}

// The same sixteen pixels at a time: the ink around a glyph's own is
// nothing, so the blocks may run past `to` where the caller leaves room.
void darken_in_blocks(std::uint8_t* out, const std::uint8_t* ink, int from, int to) {
#if defined(__SSE2__)
    for (; from < to; from += 16) {
        const __m128i o = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + from));
        const __m128i i = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ink + from));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + from), _mm_subs_epu8(o, i));
    }
#else
    darken(out, ink, from, to);
#endif
}

}  // namespace

// The run's glyphs at the pixels the drawing library puts them: each
// origin rounded to a whole pixel, and the inks of glyphs that meet added,
// as it gathers the glyphs of a run.
void ProofPainter::set_run(const PlacedRun& placed, int strip_top, int strip_rows) {
    const TextRun& run = placed.run;
    const long top = placed.top;
    for (std::size_t c = run.first; c < run.end; ++c) {
        const char32_t ch = (*run.row)[c];
        if (is_blank_cell(ch)) continue;
        const Glyph& g = cell(ch);
        const long left =
            std::lround((run.x + static_cast<double>(c - run.first) * grid_.cell_width) * scale_) -
            origin_x_;
        const int from = static_cast<int>(std::max<long>(g.x0, -left));
        const int to = static_cast<int>(std::min<long>(g.x1, width_ - left));
        // Only the rows in the strip, which holds rows strip_top on.
        const int y_from = static_cast<int>(std::max<long>(g.y0, strip_top - top));
        const int y_to = static_cast<int>(std::min<long>(g.y1, strip_top + strip_rows - top));
        if (from >= to) continue;
        // Whole blocks of sixteen where the box and the picture's row have
        // room for them; else pixel by pixel.
        const bool blocks = from + round_up_16(to - from) <= box_w_ &&
                            left + from + round_up_16(to - from) <= width_;
        for (int y = y_from; y < y_to; ++y) {
            std::uint8_t* out = grey_.data() + (top + y - strip_top) * width_ + left;
            const std::uint8_t* in = g.ink.data() + static_cast<std::size_t>(y * box_w_);
            if (blocks)
                darken_in_blocks(out, in, from, to);
            else
                darken(out, in, from, to);
        }
    }
}

// A fold mark, a line 0.5 point wide: each pixel column it crosses darkened
// by the part of the column it covers.
void ProofPainter::draw_mark(const FoldMark& mark, int strip_top, int strip_rows) {
    const double half = 0.25 * scale_;
    const double from = mark.x * scale_ - half, to = mark.x * scale_ + half;
    const int top = static_cast<int>(std::max<long>(std::lround(mark.y0 * scale_), strip_top));
    const int bottom = static_cast<int>(
        std::min<long>(std::lround(mark.y1 * scale_), std::min(height_, strip_top + strip_rows)));
    for (int x = static_cast<int>(std::floor(from)); x < to; ++x) {
        if (x < 0 || x >= width_) continue;
        const double cover = std::min<double>(to, x + 1) - std::max<double>(from, x);
        const auto ink = static_cast<std::uint8_t>(std::lround(255 * cover));
        for (int y = top; y < bottom; ++y) {
            std::uint8_t& out = grey_[static_cast<std::size_t>((y - strip_top) * width_ + x)];
            out = static_cast<std::uint8_t>(out > ink ? out - ink : 0);
        }
    }
}

bool ProofPainter::paint(const SheetGrid& grid, const SideCells& side, const WriteBytes& sink,
                         std::string& error, double dots_per_inch) {
    if (!prepare(grid, dots_per_inch, error)) return false;
    // The runs top down, each with its first row of pixels.
    runs_.clear();
    for_each_run(grid, layout_, side, [this](const TextRun& run) {
        runs_.push_back({run, std::lround(run.baseline * scale_) - origin_y_});
    });
    std::stable_sort(runs_.begin(), runs_.end(),
                     [](const PlacedRun& a, const PlacedRun& b) { return a.top < b.top; });
    marked_ = side.fold_marks;
    if (marked_) {
        const int rows = static_cast<int>(std::max(side.left.size(), side.right.size()));
        marks_ = fold_marks(grid, rows);
    }
    // A strip of rows at a time, drawn and packed while it is in the cache.
    if (!png_.begin(width_, height_, sink, error)) return false;
    grey_.resize(static_cast<std::size_t>(width_) * rows_a_strip);
    std::size_t first = 0;  // the first run that may reach into the strip
    for (int strip = 0; strip < height_; strip += rows_a_strip) {
        const int rows = std::min(rows_a_strip, height_ - strip);
        std::fill(grey_.begin(), grey_.end(), 255);
        while (first < runs_.size() && runs_[first].top + box_h_ <= strip) ++first;
        for (std::size_t r = first; r < runs_.size() && runs_[r].top < strip + rows; ++r)
            set_run(runs_[r], strip, rows);
        if (marked_)
            for (const FoldMark& m : marks_) draw_mark(m, strip, rows);
        if (!png_.add_rows(grey_.data(), rows, width_)) return false;
    }
    return png_.end();
}

bool write_proof(const SheetGrid& grid, const SideCells& side, WriteBytes sink, std::string& error,
                 double dots_per_inch) {
    ProofPainter painter;
    return painter.paint(grid, side, sink, error, dots_per_inch);
}

}  // namespace pdf
