#pragma once
// The document being printed: its analysis into logical pages and the page
// index, re-read from the file whenever pages are needed.

namespace engine {

// Marks the analysis stale; the next command that needs pages analyses again.
void invalidate_analysis();

}  // namespace engine
