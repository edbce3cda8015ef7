#include "pdf/pdf_writer.h"

#include <cairo-pdf.h>

#include <cmath>

#include "pdf/draw.h"

namespace pdf {

PdfWriter::~PdfWriter() { release(); }

void PdfWriter::release() {
    if (cr_) cairo_destroy(cr_);
    cr_ = nullptr;
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = nullptr;
}

bool PdfWriter::open(const SheetGrid& grid, WriteBytes sink, const std::string& title) {
    release();
    error_.clear();
    pages_ = 0;
    font_ = sheet_font(error_);
    if (!font_) return false;
    grid_ = grid;
    sink_ = {std::move(sink), false};
    surface_ = cairo_pdf_surface_create_for_stream(write_to_sink, &sink_, grid.sheet_width,
                                                   grid.sheet_height);
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, title.c_str());
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "foldrex-print");
    cr_ = cairo_create(surface_);
    return check();
}

bool PdfWriter::check() {
    if (sink_.failed) {
        error_ = "output refused";
        return false;
    }
    cairo_status_t status = cr_ ? cairo_status(cr_) : CAIRO_STATUS_SUCCESS;
    if (status == CAIRO_STATUS_SUCCESS && surface_) status = cairo_surface_status(surface_);
    if (status != CAIRO_STATUS_SUCCESS) {
        error_ = cairo_status_to_string(status);
        return false;
    }
    return true;
}

bool PdfWriter::add_side(const SideCells& side, bool turned) {
    if (!cr_) return false;
    cairo_save(cr_);
    if (turned) {
        cairo_translate(cr_, grid_.sheet_width, grid_.sheet_height);
        cairo_rotate(cr_, M_PI);
    }
    draw_side(cr_, grid_, side, *font_);
    cairo_restore(cr_);
    cairo_show_page(cr_);
    ++pages_;
    return check();
}

bool PdfWriter::close() {
    if (!cr_) return false;
    cairo_destroy(cr_);
    cr_ = nullptr;
    cairo_surface_finish(surface_);
    bool ok = check();
    release();
    return ok;
}

}  // namespace pdf
