#pragma once
// A picture of one sheet side, drawn by the code that draws the PDF pages.
#include <string>

#include "pdf/sheet.h"

namespace pdf {

constexpr double proof_dots_per_inch = 100.0;

// The side as a PNG image of the whole landscape sheet (black on white) at
// dots_per_inch, handed to sink. False with the reason in error.
[[nodiscard]] bool write_proof(const SheetGrid& grid, const SideCells& side, WriteBytes sink,
                               std::string& error,
                               double dots_per_inch = proof_dots_per_inch);

}  // namespace pdf
