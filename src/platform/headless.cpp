// The backend the tests drive: the screen buffer is only looked at, keys come
// from a script and beeps are counted.
#include <string>

#include "platform/console.h"

namespace platform {
namespace {

DisplayMode chosen_mode = DisplayMode::colour80;
std::deque<std::uint16_t> script;
int beeps = 0;
// Backs the view that headless_row_text returns, so it has to outlive the call.
std::string row_text;

// Marks at the front are dropped before a key is taken: mark, mark, 65 gives 65. A script that
// runs dry throws, since waiting would never end.
std::uint16_t next_scripted_key() {
    while (!script.empty() && script.front() == headless_later) script.pop_front();
    if (script.empty()) throw NoMoreKeys();
    const std::uint16_t k = script.front();
    script.pop_front();
    return k;
}

// A mark at the front reads as no key waiting, although next_scripted_key would skip it and return
// the key behind it.
bool scripted_key_waiting() { return !script.empty() && script.front() != headless_later; }

void nothing() {}
void nothing_shown(bool) {}

constexpr ConsoleBackend headless{
    .read_key = next_scripted_key,
    .key_waiting = scripted_key_waiting,
    .beep = [] { ++beeps; },
    .present = nothing,
    .show_user_screen = nothing_shown,
    .suspend_for_child = nothing,
    .resume_after_child = nothing,
    .display_mode = [] { return chosen_mode; },
    .stop = nothing,
};

}  // namespace

const ConsoleBackend& headless_backend() { return headless; }

void start_headless(DisplayMode mode) {
    chosen_mode = mode;
    script.clear();
    beeps = 0;
    reset_screen();
    use_backend(headless);
}

void headless_push_key(std::uint16_t key) { script.push_back(key); }

void headless_push_later() { script.push_back(headless_later); }

void headless_push_text(std::string_view text) {
    // Without the cast, a byte such as E1h would be queued as FFE1h where char is signed.
    for (char c : text) script.push_back(static_cast<unsigned char>(c));
}

std::deque<std::uint16_t>& headless_keys() { return script; }
int headless_beeps() { return beeps; }

// Each call overwrites the text behind the earlier view, so copy one row before asking for
// another.
std::string_view headless_row_text(int row) {
    row_text.clear();
    for (int col = 1; col <= screen_cols; ++col) row_text.push_back(static_cast<char>(cell_at(col, row).ch));
    return row_text;
}

}  // namespace platform
