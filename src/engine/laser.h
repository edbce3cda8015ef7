#pragma once
// Sheet sides for PCL laser and ink-jet printers: the printer rotates the
// text itself, so each side is plain text lines after a set-up sequence.
namespace engine {

struct Job;

// Reset, page size, landscape text set-up, line spacing (and the small font
// of an ink-jet at close spacing). 1, or -1 when a byte cannot be sent.
int laser_begin_side(Job& job);
// The side's set-up followed by PCL's duplex mode with short-edge binding: a
// landscape sheet turns over its short edge, so the back of each sheet
// stands the way the booklet folds.
int laser_begin_duplex_job(Job& job);
// The two composed page buffers as text lines and a form feed. With the
// side's creep, each line's left page starts that much further right and its
// right page that much further left, nearer the fold, in whole decipoints
// (1/720 inch).
int laser_print_side(Job& job);
// Decipoints nearest to a length in millimetres.
int decipoints_of_mm(double mm);
// The reset that ends a side.
int laser_end_side(Job& job);

}  // namespace engine
