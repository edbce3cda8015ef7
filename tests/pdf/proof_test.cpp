#include "pdf/proof.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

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
        const std::string png = png_of(g, side);
        Image image;
        decode(png, image);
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
