#pragma once
// The engine's questions answered in foldrex's windows: errors in the error
// box, the document name through the file entry dialog, the analysis on the
// status window, the keyboard watched while printing, and the prompts of the
// print run in the print window.
#include <string>

#include "engine/operator.h"

namespace shell {

// Installs the windows' answers as the engine's operator.
void install_operator_windows();

// Empties the keyboard buffer, then waits for Enter (1) or Esc (-1; the
// document is closed then). Other keys are ignored.
int wait_enter_or_esc();

// " Printing first side, sheet 3 " and the like (sheet 0-based).
std::string sheet_heading(engine::Side side, int sheet);

}  // namespace shell
