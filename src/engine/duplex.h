#pragma once
// Jobs for a printer that prints both sides of each sheet itself.
namespace engine {

// The laser side's set-up followed by PCL's duplex mode with short-edge
// binding: a landscape sheet turns over its short edge, so the back of each
// sheet stands the way the booklet folds. 1, or -1 when a byte cannot be sent.
int laser_begin_duplex_job();

}  // namespace engine
