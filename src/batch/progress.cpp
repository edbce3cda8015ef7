/*
 * Keeps one terminal line current by returning the cursor to its start and writing over it. update
 * takes its text from progress_text and remembers the length, which the next update or clear needs
 * to cover the old text.
 */
#include "batch/progress.h"

#include <algorithm>

namespace batch {

namespace {

constexpr auto redraw_interval = std::chrono::milliseconds(100);
constexpr int widest_bar = 30;

// 1234567 as "1,234,567".
std::string grouped(std::uint64_t n) {
    std::string digits = std::to_string(n), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // With 1234567 commas fall at i = 1 (6 digits left) and i = 4 (3 left).
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

}  // namespace

std::string progress_text(const Progress& p, int columns) {
    const std::string words = " sheet " + std::to_string(p.sheet) + " of " +
                              std::to_string(p.sheets) +
                              (p.second_side ? ", second side, " : ", first side, ") +
                              grouped(p.bytes) + " bytes";
    const int room = columns - 1;
    // The 2 is for the brackets: 60 columns and 40 characters of words leave 59 - 40 - 2 = 17
    // cells.
    const int bar = std::min(widest_bar, room - static_cast<int>(words.size()) - 2);
    std::string line;
    if (bar >= 5) {
        // 3 of 8 sides fill 11 of 30 cells. done must not exceed total, or the count of dots goes
        // negative.
        const int filled = p.total > 0 ? static_cast<int>(static_cast<long long>(bar) * p.done / p.total) : 0;
        line = "[" + std::string(static_cast<std::size_t>(filled), '#') +
               std::string(static_cast<std::size_t>(bar - filled), '.') + "]";
    }
    line += words;
    if (static_cast<int>(line.size()) > room) line.resize(static_cast<std::size_t>(std::max(room, 0)));
    return line;
}

ProgressLine::ProgressLine(bool enabled, int columns, Write write, Clock now)
    : enabled_(enabled), columns_(columns), write_(std::move(write)), now_(std::move(now)) {}

void ProgressLine::update(const Progress& p) {
    if (!enabled_) return;
    const auto t = now_();
    // An update that comes too soon is dropped, not kept for later; the first one draws at once.
    if (drawn_ && t - last_ < redraw_interval) return;
    drawn_ = true;
    last_ = t;
    std::string line = progress_text(p, columns_);
    // Taken before the padding, so shown_ counts text alone.
    const std::size_t length = line.size();
    // A shorter line must cover the end of the longer one before it.
    if (line.size() < shown_) line.append(shown_ - line.size(), ' ');
    write_("\r" + line);
    shown_ = length;
}

void ProgressLine::clear() {
    // Makes clear harmless before anything is drawn, even without a write_.
    if (!enabled_ || !drawn_) return;
    write_("\r" + std::string(shown_, ' ') + "\r");
    drawn_ = false;
    shown_ = 0;
}

}  // namespace batch
