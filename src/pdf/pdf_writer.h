#pragma once
// A PDF file of sheet sides, one landscape page a side, made as the sides
// come and handed to a byte sink as it grows.
#include <string>

#include "pdf/sheet.h"

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo cairo_t;

namespace pdf {

struct SheetFont;

class PdfWriter {
public:
    PdfWriter() = default;
    PdfWriter(const PdfWriter&) = delete;
    PdfWriter& operator=(const PdfWriter&) = delete;
    ~PdfWriter();

    // Starts a file whose pages all have the sheet of grid; title goes into
    // the document information (UTF-8). False with error() set when the font
    // is missing.
    [[nodiscard]] bool open(const SheetGrid& grid, WriteBytes sink, const std::string& title);
    // One page: the side drawn on the grid, turned half round when asked
    // (the back of a sheet that a printer turns on its long edge).
    [[nodiscard]] bool add_side(const SideCells& side, bool turned = false);
    // Ends the file: the last bytes reach the sink. False when the sink
    // refused bytes on the way.
    [[nodiscard]] bool close();

    const std::string& error() const { return error_; }
    int pages() const { return pages_; }

private:
    bool check();
    void release();

    SheetGrid grid_;
    SinkState sink_;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    const SheetFont* font_ = nullptr;
    std::string error_;
    int pages_ = 0;
};

}  // namespace pdf
