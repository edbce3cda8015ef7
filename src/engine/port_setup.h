#pragma once
// What stands behind a printer port, told by two variables beside the port's
// own (LPT1_FORMAT and LPT1_DUPLEX for LPT1): the bytes it takes (the
// selected printer's own, or a PDF of the sheet sides) and whether the
// printer there turns each sheet itself. Read afresh for every print run.
#include <string>

#include "engine/imposition.h"
#include "engine/settings.h"

namespace engine {

enum class PortFormat { printer, pdf };

struct PortSetup {
    PortFormat format = PortFormat::printer;
    // The printer turns each sheet over its short edge: the selection goes
    // as one job, sheet by sheet.
    bool duplex = false;
};

// The setup of LPT1 or LPT2 from the environment; unset or empty variables
// are the defaults. False when a value is none of its words, with message
// naming the variable, the value and the words ("LPT1_FORMAT=ps: printer or
// pdf"); the value is cut to a few dozen characters.
[[nodiscard]] bool read_port_setup(OutputPort port, PortSetup& setup, std::string& message);

// Whether a run of the job's selection goes as one job sheet by sheet: the
// port's printer turns the sheets, and both sides are selected (a single
// side has no other side to turn to).
[[nodiscard]] bool prints_duplex(const SheetSelection& selection, const PortSetup& setup);

}  // namespace engine
