#pragma once
// A picture of one sheet side: the glyphs of the PDF pages, drawn by the
// drawing library in the same font, at the same places.
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "pdf/draw.h"
#include "pdf/fold.h"
#include "pdf/png.h"
#include "pdf/sheet.h"

namespace pdf {

constexpr double proof_dots_per_inch = 100.0;

// Draws sides one after another on one picture, which it keeps, so that
// several painters can draw at once (one a thread). The drawing library
// lets one thread at a time set glyphs on a picture, so a painter has it
// draw each glyph once, alone, as the library draws glyphs on a picture (on
// a whole pixel), and sets those drawings at each cell's pixel itself.
class ProofPainter {
public:
    // The side as a PNG image of the whole landscape sheet (black on white)
    // at dots_per_inch, handed to sink. False with the reason in error.
    [[nodiscard]] bool paint(const SheetGrid& grid, const SideCells& side, const WriteBytes& sink,
                             std::string& error, double dots_per_inch = proof_dots_per_inch);

    // The last side's size in pixels.
    int width() const { return width_; }
    int height() const { return height_; }

private:
    struct Glyph {
        bool drawn = false;
        std::vector<std::uint8_t> ink;  // box_w x box_h coverage
        int x0 = 0, x1 = 0, y0 = 0, y1 = 0;  // where the ink is, within the box
    };
    [[nodiscard]] bool prepare(const SheetGrid& grid, double dots_per_inch, std::string& error);
    const Glyph& glyph(unsigned index);
    const Glyph& cell(char32_t ch);  // the glyph a cell shows
    static int round_up_16(int n) { return (n + 15) & ~15; }
    static constexpr int rows_a_strip = 32;
    struct PlacedRun {
        TextRun run;
        long top;  // the row of the run's glyph boxes' tops
    };
    // Each into the strip of strip_rows rows from strip_top down.
    void draw_mark(const FoldMark& mark, int strip_top, int strip_rows);
    void set_run(const PlacedRun& placed, int strip_top, int strip_rows);

    SheetGrid grid_{};
    double scale_ = 0;  // pixels a point
    double dots_ = 0;
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> grey_;  // the strip, a byte a pixel: 0 black, 255 white
    std::vector<PlacedRun> runs_;
    std::array<FoldMark, 2> marks_{};
    bool marked_ = false;  // the side has fold marks
    GreyPngWriter png_;
    // Every glyph's drawing in a box of the same size, its origin at
    // (origin_x, origin_y) of the box.
    int box_w_ = 0, box_h_ = 0, origin_x_ = 0, origin_y_ = 0;
    SideLayout layout_;
    double font_size_ = 0;  // points
    const SheetFont* font_ = nullptr;
    std::unordered_map<unsigned, Glyph> glyphs_;  // by glyph index; they stay where they are
    std::array<const Glyph*, 128> ascii_glyphs_{};  // by character, as they are met
};

// One side with a painter of its own.
[[nodiscard]] bool write_proof(const SheetGrid& grid, const SideCells& side, WriteBytes sink,
                               std::string& error,
                               double dots_per_inch = proof_dots_per_inch);

}  // namespace pdf
