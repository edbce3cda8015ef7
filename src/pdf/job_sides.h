#pragma once
// The engine's composed sides as PDF pages: the sheet of the printer's
// geometry, the cells the printer would get, and a side driver for the
// engine's print loop that draws each side as a page of one PDF file a job.
// foldrex (a port that takes PDF) and foldrex-print both print through it.
#include <functional>
#include <memory>
#include <string>

#include "engine/geometry.h"
#include "engine/printers.h"
#include "pdf/pdf_writer.h"
#include "pdf/sheet.h"

namespace engine {
struct Job;
}

namespace pdf {

// Where the printer's cells lie on the sheet of the geometry's paper: the
// dot-matrix printers' graphics grid, or the laser printers' text grid.
SheetGrid printer_grid(const engine::PrinterRow& row, const engine::PageGeometry& geometry);

// The composed side as the printer gets it: the dot-matrix printers draw the
// whole page length, the laser printers the rows down to the block's end.
// Its pages stand nearer the fold by its creep; a first side carries the
// fold marks when the job's folding asks for them.
SideCells composed_cells(const engine::Job& job, const engine::PrinterRow& row);

// Points a creep of mm moves the pages on the printer: as the laser printers
// move them, in whole decipoints.
double creep_points(const engine::PrinterRow& row, double mm);

// The PDF files of a print run's jobs, one a job: a driver for the engine's
// print loop whose job set-up (plain or duplex: the pages come in the order
// the loop gives them) starts a file titled title (UTF-8), whose side adds
// the composed side as a page, and whose end finishes the file. The bytes go
// to sink, or without one through the job's channel to its port. A file that
// cannot be started is reported to the job's operator; a refused byte was
// reported where it was refused. Once a job has ended, also when the loop
// stopped inside it, nothing more of its file goes out. turned, when given,
// says whether the side being added is drawn turned half round.
class PdfSides {
public:
    PdfSides(const engine::PrinterRow& row, std::string title, WriteBytes sink = {},
             std::function<bool()> turned = {});
    ~PdfSides();
    PdfSides(const PdfSides&) = delete;
    PdfSides& operator=(const PdfSides&) = delete;

    // Valid while this lives.
    const engine::SideDriver& driver() const { return driver_; }

private:
    PdfWriter writer_;
    // Whether the bytes of the file being made still go out.
    std::shared_ptr<bool> live_ = std::make_shared<bool>(false);
    engine::SideDriver driver_;
};

}  // namespace pdf
