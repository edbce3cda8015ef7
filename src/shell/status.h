#pragma once
// The status window: document, analysis, selection, every setting that
// shapes the output and the numbers around the small page picture.
#include <cstdint>
#include <string>

namespace shell {

// Redraws the whole status window; returns true (it is the menu's refresh
// routine).
bool refresh_status();
// Rows 2 and 3 alone: page and sheet counts (also while an analysis is
// running) and the selection, or "Not analysed".
void show_progress_line(bool running = false);
// Row 3 alone: how much of the document a long read has taken so far
// ("42% read").
void show_read_count(const std::string& count);

// Each of these draws with the status window lifted for the moment: the
// windows that were above it go back over it in their order, so that what
// they draw next lands in them and not in the status window.

}  // namespace shell
