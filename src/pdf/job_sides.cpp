/*
 * Ties the engine's print loop to a PDF writer, one file a job. Job set-up cuts off the file
 * before it and opens the writer on the row's grid, each side call copies the composed cells into
 * a page, and the end call closes the file. The flag behind live_ is shared with the byte function
 * given to the writer, so either of them can stop the output.
 */
#include "pdf/job_sides.h"

#include <cstddef>
#include <memory>
#include <utility>

#include "engine/channel.h"
#include "engine/compose.h"
#include "engine/job.h"
#include "engine/laser.h"
#include "pdf/fold.h"

namespace pdf {

SheetGrid printer_grid(const engine::PrinterRow& row, const engine::PageGeometry& g) {
    const engine::PageLimits& l = engine::current_limits(g);
    const Paper paper = g.paper ? Paper::letter : Paper::a4;
    if (row.graphics) return dot_grid(paper, g.line_spacing != 0, l.page_width, l.page_length);
    return laser_grid(paper, g.line_spacing != 0, l.page_width);
}

SideCells composed_cells(const engine::Job& job, const engine::PrinterRow& row) {
    const engine::PageGeometry& g = job.settings.geometry;
    const engine::PageLimits& l = engine::current_limits(g);
    const int rows = row.graphics ? l.page_length : g.top_margin + g.block_lines;
    SideCells cells;
    auto copy = [&](const auto& buffer, std::vector<std::u32string>& out) {
        for (int r = 0; r < rows && r < engine::page_buffer_rows; ++r) {
            const auto& cells_of_row = buffer[static_cast<std::size_t>(r)];
            out.emplace_back(cells_of_row.begin(), cells_of_row.begin() + l.page_width);
        }
    };
    copy(job.composed.left, cells.left);
    copy(job.composed.right, cells.right);
    cells.creep = creep_points(row, job.composed.creep_mm);
    cells.fold_marks = job.folding.fold_marks && job.composed.side == engine::Side::first;
    return cells;
}

double creep_points(const engine::PrinterRow& row, double mm) {
    // Without a side function in the row's driver the conversion is exact, 1 mm giving about 2.835
    // points; otherwise it goes through decipoints, tenths of a point.
    if (!row.driver.side) return mm * points_per_mm;
    return engine::decipoints_of_mm(mm) / 10.0;
}

PdfSides::PdfSides(const engine::PrinterRow& row, std::string title, WriteBytes sink,
                   std::function<bool()> turned) {
    // The functions keep this and a reference to row, so row must outlive the driver's use.
    driver_.begin = [this, &row, title = std::move(title),
                     sink = std::move(sink)](engine::Job& job) {
        // A file the loop left unfinished says no more.
        *live_ = false;
        // A fresh flag, not the old one raised again: a byte function made for the earlier file
        // keeps its own flag, which stays down.
        live_ = std::make_shared<bool>(true);
        WriteBytes to = [&job, sink, live = live_](const std::uint8_t* data, std::size_t size) {
            if (!*live) return false;
            if (sink ? sink(data, size) : engine::send_bytes(job, data, size) > 0) return true;
            *live = false;
            return false;
        };
        if (writer_.open(printer_grid(row, job.settings.geometry), std::move(to), title)) return 1;
        // With the flag still up no byte was refused, so the failure is the font's and nobody has
        // reported it yet.
        if (*live_) job.op.show_error(writer_.error());
        *live_ = false;
        return -1;
    };
    driver_.begin_duplex = driver_.begin;
    driver_.side = [this, &row, turned = std::move(turned)](engine::Job& job) {
        return writer_.add_side(composed_cells(job, row), turned && turned()) ? 1 : -1;
    };
    driver_.end = [this](engine::Job&) {
        const bool closed = writer_.close();
        *live_ = false;
        return closed ? 1 : -1;
    };
}

PdfSides::~PdfSides() { *live_ = false; }

}  // namespace pdf
