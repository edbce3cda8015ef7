#pragma once
// The one font every sheet side is drawn in (inside the pdf module only).
#include <cairo.h>

#include <array>
#include <string>

namespace pdf {

// DejaVu Sans Mono has a glyph for each of the 256 code page 437 characters,
// the PC's line-drawing and symbol glyphs of 01h-1Fh included.
inline constexpr const char* sheet_font_family = "DejaVu Sans Mono";

struct SheetFont {
    cairo_font_face_t* face = nullptr;
    cairo_font_options_t* options = nullptr;
    // Glyph index of each code page 437 byte's Unicode character, and the
    // character as the UTF-8 text a reader copies (a blank for 00h and FFh,
    // which print blank as the space does).
    std::array<unsigned long, 256> glyph{};
    std::array<std::string, 256> text;
    // At a size of one point: the advance of every glyph, ascent and descent.
    double advance = 0;
    double ascent = 0;
    double descent = 0;
    // The font file itself, to embed in a PDF, and its measures in its own
    // units (units_per_em to the em).
    std::string file;
    int units_per_em = 1000;
    int bbox[4] = {0, 0, 0, 0};  // x_min, y_min, x_max, y_max
    int ascender = 0;
    int descender = 0;
};

// Found and checked on first use and kept for the process. Null with the
// reason in error when the host has no such font or it lacks a glyph.
const SheetFont* sheet_font(std::string& error);

}  // namespace pdf
