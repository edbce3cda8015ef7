#pragma once
// Sheet sides for PCL laser and ink-jet printers: the printer rotates the
// text itself, so each side is plain text lines after a set-up sequence.
namespace engine {

// Reset, page size, landscape text set-up, line spacing (and the small font
// of an ink-jet at close spacing). 1, or -1 when a byte cannot be sent.
int laser_begin_side();
// The two composed page buffers as text lines and a form feed. With a creep
// (decipoints, 1/720 inch) each line's left page starts that much further
// right and its right page that much further left, nearer the fold.
int laser_print_side(int creep = 0);
// Decipoints nearest to a length in millimetres.
int decipoints_of_mm(double mm);
// The reset that ends a side.
int laser_end_side();

}  // namespace engine
