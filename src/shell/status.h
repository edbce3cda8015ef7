#pragma once
// The status window: document, analysis, selection, every setting that
// shapes the output and the numbers around the small page picture.
namespace shell {

// Redraws the whole status window; returns true (it is the menu's refresh
// routine).
bool refresh_status();
// Rows 2 and 3 alone: page and sheet counts (also while an analysis is
// running) and the selection, or "Not
// analysed". The status window must be on top.
void show_progress_line(bool running = false);

}  // namespace shell
