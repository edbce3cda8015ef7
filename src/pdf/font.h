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
    // The font at one point, kept to look up the glyphs of other characters.
    cairo_scaled_font_t* scaled = nullptr;
};

// The glyph that draws character u in the font, 0 when the font has none.
[[nodiscard]] unsigned long sheet_glyph(const SheetFont& font, char32_t u);

// Found and checked on first use and kept for the process. Null with the
// reason in error when the host has no such font or it lacks a glyph.
const SheetFont* sheet_font(std::string& error);

}  // namespace pdf
