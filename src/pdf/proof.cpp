#include "pdf/proof.h"

#include <cairo.h>

#include <cmath>

#include "pdf/draw.h"
#include "pdf/png.h"

namespace pdf {

bool write_proof(const SheetGrid& grid, const SideCells& side, WriteBytes sink, std::string& error,
                 double dots_per_inch) {
    const SheetFont* font = sheet_font(error);
    if (!font) return false;
    const double scale = dots_per_inch / 72.0;
    const int width = static_cast<int>(std::lround(grid.sheet_width * scale));
    const int height = static_cast<int>(std::lround(grid.sheet_height * scale));
    // Drawn as ink coverage, one byte a pixel (the sheet starts blank): the
    // text is black on white, so that is the whole picture, in grey.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    draw_side(cr, grid, side, *font);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    if (!ok) error = cairo_status_to_string(cairo_surface_status(surface));
    if (ok) {
        const GreyPicture picture{cairo_image_surface_get_data(surface), width, height,
                                  cairo_image_surface_get_stride(surface), true};
        ok = write_grey_png(picture, sink, error);
    }
    cairo_surface_destroy(surface);
    return ok;
}

}  // namespace pdf
