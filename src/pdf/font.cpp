/*
 * Loads the sheet font through cairo and checks it before it can be drawn with. The face is looked
 * up by name, its family is compared with the one asked for, the font file's bytes and measures
 * are read, and last each code page 437 byte gets its glyph. The first step that fails leaves its
 * reason in the result. That result is made once and kept, so later calls give the same font or
 * the same error.
 */
#include "pdf/font.h"

#include <cairo-ft.h>
#include FT_TRUETYPE_TABLES_H

#include <cstdio>

#include "platform/cp437.h"

namespace pdf {

namespace {

struct Loaded {
    SheetFont font;
    std::string error;
};

// The size goes into the font matrix and the other matrix stays the identity, so metrics come out
// in the same unit as size. The caller owns the result and must destroy it.
cairo_scaled_font_t* scaled_at(const SheetFont& font, double size) {
    cairo_matrix_t matrix, identity;
    cairo_matrix_init_scale(&matrix, size, size);
    cairo_matrix_init_identity(&identity);
    return cairo_scaled_font_create(font.face, &matrix, &identity, font.options);
}

// Font configuration gives the nearest font it has when the one asked for is
// missing; only the real family has every glyph where it belongs.
// The font file's bytes and measures, from the face the library loaded.
bool read_file(SheetFont& font, cairo_scaled_font_t* scaled) {
    FT_Face face = cairo_ft_scaled_font_lock_face(scaled);
    if (!face) return false;
    FT_ULong length = 0;
    // Tag 0 at offset 0 means the whole font file. This first call has no buffer and only asks for
    // the length; the second fills the string sized from it.
    bool ok = FT_Load_Sfnt_Table(face, 0, 0, nullptr, &length) == 0 && length > 0;
    if (ok) {
        font.file.resize(length);
        ok = FT_Load_Sfnt_Table(face, 0, 0, reinterpret_cast<FT_Byte*>(font.file.data()), &length) == 0;
    }
    font.units_per_em = face->units_per_EM;
    font.bbox[0] = static_cast<int>(face->bbox.xMin);
    font.bbox[1] = static_cast<int>(face->bbox.yMin);
    font.bbox[2] = static_cast<int>(face->bbox.xMax);
    font.bbox[3] = static_cast<int>(face->bbox.yMax);
    font.ascender = face->ascender;
    font.descender = face->descender;
    cairo_ft_scaled_font_unlock_face(scaled);
    return ok;
}

// Cairo reports success for a substitute font too, so the family name in the loaded face decides.
// A face without a name does not pass.
bool is_sheet_family(cairo_scaled_font_t* scaled) {
    FT_Face face = cairo_ft_scaled_font_lock_face(scaled);
    if (!face) return false;
    const bool same = face->family_name && std::string(face->family_name) == sheet_font_family;
    cairo_ft_scaled_font_unlock_face(scaled);
    return same;
}

bool find_glyphs(SheetFont& font, cairo_scaled_font_t* scaled, std::string& error) {
    for (int b = 0; b < 256; ++b) {
        // The PC shows 00h as a blank.
        const std::string text = b == 0 ? std::string(" ") : platform::cp437_to_utf8(
                                                                  static_cast<unsigned char>(b));
        cairo_glyph_t* glyphs = nullptr;
        int count = 0;
        // Given a null glyph pointer, cairo allocates the array itself, hence the free below. Only
        // a single glyph with an index other than 0 counts as found, since index 0 is the font's
        // sign for a missing glyph.
        cairo_status_t status = cairo_scaled_font_text_to_glyphs(
            scaled, 0, 0, text.c_str(), static_cast<int>(text.size()), &glyphs, &count, nullptr,
            nullptr, nullptr);
        const bool found = status == CAIRO_STATUS_SUCCESS && count == 1 && glyphs[0].index != 0;
        if (found) font.glyph[static_cast<std::size_t>(b)] = glyphs[0].index;
        // For FFh only the text to copy becomes a space; the glyph stays the one looked up.
        font.text[static_cast<std::size_t>(b)] = b == 0xff ? std::string(" ") : text;
        cairo_glyph_free(glyphs);
        if (!found && b != 0x20) {
            char code[8];
            std::snprintf(code, sizeof code, "%04X",
                          static_cast<unsigned>(platform::cp437_to_unicode[b]));
            error = std::string("font ") + sheet_font_family + " has no glyph for U+" + code;
            return false;
        }
    }
    return true;
}

Loaded load() {
    Loaded loaded;
    SheetFont& font = loaded.font;
    font.face = cairo_toy_font_face_create(sheet_font_family, CAIRO_FONT_SLANT_NORMAL,
                                           CAIRO_FONT_WEIGHT_NORMAL);
    font.options = cairo_font_options_create();
    // Exact outlines and advances on every surface, so that a proof shows
    // what the PDF holds.
    cairo_font_options_set_hint_style(font.options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(font.options, CAIRO_HINT_METRICS_OFF);
    cairo_scaled_font_t* scaled = scaled_at(font, 1.0);
    if (cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS || !is_sheet_family(scaled)) {
        loaded.error = std::string("font ") + sheet_font_family + " is not installed";
        cairo_scaled_font_destroy(scaled);
        return loaded;
    }
    if (!read_file(font, scaled)) {
        loaded.error = std::string("font ") + sheet_font_family + " cannot be read";
    } else if (find_glyphs(font, scaled, loaded.error)) {
        cairo_font_extents_t extents;
        cairo_scaled_font_extents(scaled, &extents);
        cairo_text_extents_t m;
        cairo_scaled_font_text_extents(scaled, "M", &m);
        font.advance = m.x_advance;
        font.ascent = extents.ascent;
        font.descent = extents.descent;
    }
    cairo_scaled_font_destroy(scaled);
    return loaded;
}

}  // namespace

const SheetFont* sheet_font(std::string& error) {
    // A failure is kept as well: a font installed later is found only by a new process. The
    // caller's error is written only on failure.
    static const Loaded loaded = load();
    if (!loaded.error.empty()) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.font;
}

}  // namespace pdf
