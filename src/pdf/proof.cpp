#include "pdf/proof.h"

#include <cairo.h>

#include <cmath>

#include "pdf/draw.h"

namespace pdf {

bool write_proof(const SheetGrid& grid, const SideCells& side, WriteBytes sink, std::string& error,
                 double dots_per_inch) {
    const SheetFont* font = sheet_font(error);
    if (!font) return false;
    const double scale = dots_per_inch / 72.0;
    const int width = static_cast<int>(std::lround(grid.sheet_width * scale));
    const int height = static_cast<int>(std::lround(grid.sheet_height * scale));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_scale(cr, scale, scale);
    draw_side(cr, grid, side, *font);
    cairo_destroy(cr);
    SinkState closure{std::move(sink)};
    cairo_status_t status = cairo_surface_write_to_png_stream(surface, write_to_sink, &closure);
    cairo_surface_destroy(surface);
    if (closure.failed) {
        error = "output refused";
        return false;
    }
    if (status != CAIRO_STATUS_SUCCESS) {
        error = cairo_status_to_string(status);
        return false;
    }
    return true;
}

}  // namespace pdf
