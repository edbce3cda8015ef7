#include "pdf/proof.h"

#include "pdf/draw.h"
#include "pdf/font.h"
#include "platform/cp437.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "pdf/fold.h"

namespace {

using pdf::Paper;
using pdf::SheetGrid;

struct Image {
    int width = 0, height = 0;
    cairo_surface_t* surface = nullptr;
    ~Image() {
        if (surface) cairo_surface_destroy(surface);
    }
    // Grey level 0 (black) to 255 (white) of the pixel.
    int grey(double x, double y) const {
        const auto* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        std::uint32_t px;
        std::memcpy(&px, data + static_cast<int>(y) * stride + static_cast<int>(x) * 4, 4);
        return static_cast<int>(((px >> 16 & 255) + (px >> 8 & 255) + (px & 255)) / 3);
    }
};

struct Reader {
    const std::string* bytes;
    std::size_t at = 0;
};

cairo_status_t read_png(void* closure, unsigned char* data, unsigned int length) {
    auto* r = static_cast<Reader*>(closure);
    if (r->at + length > r->bytes->size()) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, r->bytes->data() + r->at, length);
    r->at += length;
    return CAIRO_STATUS_SUCCESS;
}

void decode(const std::string& png, Image& image) {
    Reader r{&png};
    image.surface = cairo_image_surface_create_from_png_stream(read_png, &r);
    ASSERT_EQ(cairo_surface_status(image.surface), CAIRO_STATUS_SUCCESS);
    image.width = cairo_image_surface_get_width(image.surface);
    image.height = cairo_image_surface_get_height(image.surface);
}

std::string png_of(const SheetGrid& g, const pdf::SideCells& side, double dots_per_inch = 100) {
    std::string png, error;
    EXPECT_TRUE(pdf::write_proof(
        g, side,
        [&](const std::uint8_t* d, std::size_t n) {
            png.append(reinterpret_cast<const char*>(d), n);
            return true;
        },
        error, dots_per_inch))
        << error;
    return png;
}

// The proof of the side, decoded.
void proof_of(const SheetGrid& g, const pdf::SideCells& side, Image& image) {
    decode(png_of(g, side), image);
}

TEST(Proof, APngOfTheWholeSheetAt100DpiWithEachGlyphOnItsCell) {
    struct Case {
        const char* name;
        SheetGrid grid;
        int width, height;
    };
    const Case cases[] = {
        {"laser A4", pdf::laser_grid(Paper::a4, true, 92), 1169, 827},
        {"laser Letter", pdf::laser_grid(Paper::letter, false, 86), 1100, 850},
        {"dot A4", pdf::dot_grid(Paper::a4, true, 101, 60), 1169, 827},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SheetGrid& g = c.grid;
        pdf::SideCells side;
        side.left.assign(20, std::u32string(g.columns, U' '));
        side.right = side.left;
        // Full blocks at (row 4, column 7) of the left page and (row 12,
        // column 30) of the right one.
        side.left[4][7] = U'\u2588';
        side.right[12][30] = U'\u2588';
        Image image;
        proof_of(g, side, image);
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        const double dot = 100.0 / 72.0;
        auto centre_x = [&](int cell) { return (g.left + (cell + 0.5) * g.cell_width) * dot; };
        auto centre_y = [&](int row) { return (g.top + (row + 0.5) * g.line_height) * dot; };
        EXPECT_LT(image.grey(centre_x(7), centre_y(4)), 64);
        EXPECT_LT(image.grey(centre_x(g.columns + g.gutter + 30), centre_y(12)), 64);
        EXPECT_GT(image.grey(centre_x(8), centre_y(4)), 230);
        EXPECT_GT(image.grey(centre_x(7), centre_y(5)), 230);
        EXPECT_GT(image.grey(2, 2), 250);
    }
}

TEST(Proof, FoldMarksOnTheTopAndBottomEdgeAtTheFoldOutsideTheText) {
    const SheetGrid g = pdf::laser_grid(Paper::a4, true, 92);
    const int rows = 57;
    pdf::SideCells side;
    side.left.assign(rows, std::u32string(g.columns, U'\u2588'));
    side.right = side.left;
    const double dot = 100.0 / 72.0;
    const double fold = pdf::fold_x(g) * dot;
    const double text_top = g.top * dot, text_bottom = (g.top + rows * g.line_height) * dot;
    const double mark = pdf::fold_mark_length * dot;
    for (bool marks : {false, true}) {
        SCOPED_TRACE(marks ? "marks" : "no marks");
        side.fold_marks = marks;
        Image image;
        proof_of(g, side, image);
        // The thin line covers part of the pixel or two around the fold.
        auto darkest_at_fold = [&](double y) {
            return std::min(
                {image.grey(fold - 1, y), image.grey(fold, y), image.grey(fold + 1, y)});
        };
        for (double y : {1.0, mark - 1, image.height - 2.0, image.height - mark + 1}) {
            if (marks)
                EXPECT_LT(darkest_at_fold(y), 200) << y;
            else
                EXPECT_GT(darkest_at_fold(y), 250) << y;
        }
        // Short: nothing beyond its length, nothing in the margin beside it.
        EXPECT_GT(darkest_at_fold(mark + 2), 250);
        EXPECT_GT(darkest_at_fold(image.height - mark - 2), 250);
        EXPECT_GT(image.grey(fold - 20, 1.0), 250);
        // Outside the text: the full blocks start below the top mark and end
        // above the bottom one.
        EXPECT_LE(mark, text_top);
        EXPECT_LE(text_bottom, image.height - mark);
        EXPECT_LT(image.grey(fold - 20, text_top + 3), 64);
    }
}

// The side as the drawing library lays it when it draws the whole side as
// one run of glyphs at the places of the PDF pages: ink coverage, a byte a
// pixel.
std::vector<std::uint8_t> drawn_by_the_library(const SheetGrid& g, const pdf::SideCells& side,
                                               int width, int height) {
    std::string error;
    const pdf::SheetFont* font = pdf::sheet_font(error);
    const pdf::SideLayout layout = pdf::side_layout(g, *font);
    std::vector<cairo_glyph_t> glyphs;
    pdf::for_each_run(g, layout, side, [&](const pdf::TextRun& run) {
        for (std::size_t c = run.first; c < run.end; ++c)
            glyphs.push_back({pdf::cell_glyph(*font, (*run.row)[c]).glyph,
                              run.x + static_cast<double>(c - run.first) * g.cell_width, run.baseline});
    });
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, 100.0 / 72.0, 100.0 / 72.0);
    cairo_set_font_face(cr, font->face);
    cairo_set_font_size(cr, layout.font_size);
    cairo_set_font_options(cr, font->options);
    cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    std::vector<std::uint8_t> ink;
    const auto* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < height; ++y)
        ink.insert(ink.end(), data + y * cairo_image_surface_get_stride(surface),
                   data + y * cairo_image_surface_get_stride(surface) + width);
    cairo_surface_destroy(surface);
    return ink;
}

TEST(Proof, EachGlyphWhereAndAsTheLibraryDrawsTheRunsOfThePdf) {
    const SheetGrid grids[] = {pdf::laser_grid(Paper::a4, true, 92), pdf::laser_grid(Paper::letter, false, 86),
                               pdf::dot_grid(Paper::a4, false, 101, 70)};
    for (const SheetGrid& g : grids) {
        // Every character of the code page, the line-drawing ones side by
        // side, on rows of both pages.
        pdf::SideCells side;
        for (int row = 0; row < 40; ++row) {
            std::u32string cells(g.columns, U' ');
            for (int c = 0; c < g.columns; ++c)
                cells[c] = platform::cp437_text_chars[(row * g.columns + c) % 256];
            side.left.push_back(cells);
            side.right.push_back(std::u32string(cells.rbegin(), cells.rend()));
        }
        Image image;
        decode(png_of(g, side), image);
        const auto expected = drawn_by_the_library(g, side, image.width, image.height);
        ASSERT_EQ(static_cast<std::size_t>(image.width) * image.height, expected.size());
        int worst = 0;
        std::size_t differ = 0;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const int grey = image.grey(static_cast<double>(i % image.width), static_cast<double>(i / image.width));
            const int d = std::abs(255 - grey - int(expected[i]));
            worst = std::max(worst, d);
            differ += d > 0;
        }
        // The same pixels but for a few where a glyph's place falls on half
        // a pixel.
        EXPECT_LT(differ * 10000, expected.size()) << "worst by " << worst;
        EXPECT_LE(worst, 32);
    }
}

// The proof of one character at a cell of an otherwise blank side.
std::string proof_of(const SheetGrid& g, char32_t c) {
    pdf::SideCells side;
    side.left.assign(3, std::u32string(g.columns, U' '));
    side.left[1][2] = c;
    return png_of(g, side, 30);
}

TEST(Proof, ACharacterTheFontLacksIsDrawnAsItsLookalikeElseAQuestionMark) {
    const SheetGrid g = pdf::laser_grid(Paper::a4, true, 92);
    struct Case {
        char32_t drawn, other;
        bool same;
    };
    const Case cases[] = {
        {U'\u4E2D', U'?', true},       // an ideograph: no glyph, no look-alike
        {U'\U0001F600', U'?', true},   // an emoji
        {U'\uFF21', U'A', true},       // a wide A: the font lacks it, A looks like it
        {U'\u0101', U'a', false},      // a with macron: the font has it
        {U'\u201C', U'"', false},      // a typographic quote
        {U'\u0416', U'?', false},      // Cyrillic
        {U'\u2665', U'\x03', true},    // the heart, also the PC's picture of 03h
    };
    for (const Case& c : cases)
        EXPECT_EQ(proof_of(g, c.drawn) == proof_of(g, c.other), c.same)
            << std::hex << static_cast<unsigned>(c.drawn);
}

TEST(Proof, ARefusingSinkIsAFailure) {
    const SheetGrid g = pdf::laser_grid(Paper::a4, true, 92);
    std::string error;
    EXPECT_FALSE(pdf::write_proof(g, {}, [](const std::uint8_t*, std::size_t) { return false; },
                                  error));
    EXPECT_EQ(error, "output refused");
}

}  // namespace
