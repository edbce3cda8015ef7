#pragma once
// Helpers shared by the fuzz targets: reading choices off the front of the
// input, a private temporary folder, and the window stack as it stands.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "tui/window.h"

namespace fuzz {

// Takes bytes off the front of the input; past its end every byte is 0.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    bool flag() { return (byte() & 1) != 0; }
    // What is left, as bytes.
    std::string rest() {
        std::string r(reinterpret_cast<const char*>(data_ + pos_), size_ - pos_);
        pos_ = size_;
        return r;
    }
    bool empty() const { return pos_ >= size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// A folder made once per process and removed at its end; in memory where
// the host has /dev/shm, as every run writes its files anew.
inline const std::string& scratch_dir() {
    static const std::string dir = [] {
        std::error_code ec;
        std::string pattern = std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : "/tmp";
        pattern += "/suite_fuzz_XXXXXX";
        const char* made = mkdtemp(pattern.data());
        if (!made) std::abort();
        std::string d = made;
        static std::string keep = d;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(keep, ec);
        });
        return d;
    }();
    return dir;
}

inline void write_file(const std::string& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(),
                                                                   static_cast<std::streamsize>(bytes.size()));
}

// A finding: the message goes to standard error and the process aborts, so
// that the fuzzer keeps the input.
[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::abort();
}

inline void check(bool ok, const char* what) {
    if (!ok) fail(what);
}

// The parts of the window table that must survive a dialog: which windows
// are open, where, in which order, in which colours.
struct WindowSlot {
    std::uint8_t rect[8] = {};
    std::int16_t next_up = -1;
    std::uint8_t is_open = 0, text_attr = 0, border_style = 0, border_attr = 0;
    bool operator==(const WindowSlot&) const = default;
};

struct WindowStack {
    std::int16_t top = -1;
    std::vector<WindowSlot> slots;
    bool operator==(const WindowStack&) const = default;
};

inline WindowStack window_stack() {
    WindowStack s;
    s.top = tui::top_window();
    for (std::int16_t h = 1; const tui::TextWindow* w = tui::window_entry(h); ++h) {
        // A closed slot keeps stale fields; only its being closed counts.
        if (!w->is_open) {
            s.slots.push_back({});
            continue;
        }
        s.slots.push_back({{w->inner_left, w->inner_top, w->inner_right, w->inner_bottom,
                            w->outer_left, w->outer_top, w->outer_right, w->outer_bottom},
                           w->next_up, w->is_open, w->text_attr,
                           static_cast<std::uint8_t>(w->border_style),
                           w->border_attr});
    }
    return s;
}

inline void print_stack(const char* name, const WindowStack& s) {
    std::fprintf(stderr, "%s: top %d\n", name, s.top);
    for (std::size_t i = 0; i < s.slots.size(); ++i) {
        const WindowSlot& w = s.slots[i];
        if (!w.is_open) continue;
        std::fprintf(stderr, "  %zu: outer %d,%d-%d,%d next %d attr %d/%d border %d\n", i + 1,
                     w.rect[4], w.rect[5], w.rect[6], w.rect[7], w.next_up, w.text_attr,
                     w.border_attr, w.border_style);
    }
}

// Fails, showing both stacks, when they differ.
inline void check_same(const WindowStack& before, const WindowStack& after, const char* what) {
    if (before == after) return;
    print_stack("before", before);
    print_stack("after", after);
    fail(what);
}

// The stack without its colours, for callers that may recolour windows.
inline WindowStack layout_of(WindowStack s) {
    for (WindowSlot& w : s.slots) w.text_attr = w.border_attr = 0;
    return s;
}

}  // namespace fuzz
