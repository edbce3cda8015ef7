#pragma once
// The progress line on a terminal: a bar with the sheet, its side and the
// bytes made so far, redrawn at most ten times a second and cleared at the end.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace batch {

struct Progress {
    int done = 0;    // sheet sides finished
    int total = 0;   // sheet sides to make
    int sheet = 0;   // 1-based sheet being made
    int sheets = 0;  // sheets of the booklet
    bool second_side = false;
    std::uint64_t bytes = 0;
};

// The line for a terminal of the given width (one column is kept free so the
// cursor never wraps).
std::string progress_text(const Progress& p, int columns);

class ProgressLine {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using Write = std::function<void(std::string_view)>;

    // A line that is never drawn.
    ProgressLine() = default;
    // A line that is never drawn when enabled is false.
    ProgressLine(bool enabled, int columns, Write write,
                 Clock now = [] { return std::chrono::steady_clock::now(); });
    // Redraws when a tenth of a second has passed since the last drawing.
    void update(const Progress& p);
    // Wipes the line, leaving the cursor at its start.
    void clear();

private:
    bool enabled_ = false;
    int columns_ = 80;
    Write write_;
    Clock now_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point last_{};
    std::size_t shown_ = 0;
};

}  // namespace batch
