#pragma once
// The print run: first sides of the selected sheets upward, the stack
// turned, second sides downward; to a printer port or to two files.
namespace engine {

// Prints the selected sides of the opened, analysed document, asking the
// operator as it goes. 1 when every selected side was printed, -1 when the
// run ended early (after its message, or by the operator's choice).
int print_booklet();

// One side's printer bytes for the printer class in settings: its beginning
// (the laser set-up, or ESC @), the composed side, its end. Each 1, or -1 as
// soon as a byte cannot be sent.
int begin_side();
// A laser printer moves the pages creep decipoints nearer the fold.
int print_composed_side(int creep = 0);
int end_side();

}  // namespace engine
