#pragma once
// The engine's questions answered in foldrex's windows: errors in the error
// box, the document name through the file entry dialog, the analysis and
// the long reads of a document on the status window, the keyboard watched
// while printing, and the prompts of the print run in the print window.
#include <string>

#include "engine/operator.h"

namespace shell {

// Installs the windows' answers as the engine's operator.
void install_operator_windows();

// While one lives, the count of a long read of the document ("42% read")
// goes on a row of the caller's window, which is on top then; otherwise it
// goes on the status window.
struct ReadCountIn {
    ReadCountIn(int window, int row);
    ~ReadCountIn();
    ReadCountIn(const ReadCountIn&) = delete;
    ReadCountIn& operator=(const ReadCountIn&) = delete;
};

// Around an open of the document: its look at the whole text, which chooses
// the character set, counts as "Checking characters 42%" ("Characters 42%"
// in a caller's window), so that the pass after it, which counts "42% read"
// from 0 again, is not taken for the same one.
struct CheckingCharacters {
    CheckingCharacters();
    ~CheckingCharacters();
    CheckingCharacters(const CheckingCharacters&) = delete;
    CheckingCharacters& operator=(const CheckingCharacters&) = delete;
};

// Empties the keyboard buffer, then waits for Enter (1) or Esc (-1; the
// document is closed then). Other keys are ignored.
int wait_enter_or_esc();

// " Printing first side, sheet 3 " and the like (sheet 0-based).
std::string sheet_heading(engine::Side side, int sheet);

}  // namespace shell
