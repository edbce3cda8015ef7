#include "platform/console.h"

#include <string>

#include "platform/terminal_backend.h"

namespace platform {
namespace {

bool headless = false;
DisplayMode headless_mode = DisplayMode::colour80;
std::deque<std::uint16_t> script;
int beeps = 0;
bool user_screen = false;
std::string row_text;

}  // namespace

void start_terminal() {
    headless = false;
    terminal::start();
}

void stop_terminal() {
    if (!headless) terminal::stop();
}

void start_headless(DisplayMode mode) {
    headless = true;
    headless_mode = mode;
    script.clear();
    beeps = 0;
    user_screen = false;
    reset_screen();
}

DisplayMode display_mode() {
    if (headless) return headless_mode;
    return static_cast<DisplayMode>(terminal::display_mode());
}

std::uint16_t read_key() {
    if (!headless) return terminal::read_key();
    while (!script.empty() && script.front() == headless_later) script.pop_front();
    if (script.empty()) throw NoMoreKeys();
    std::uint16_t k = script.front();
    script.pop_front();
    return k;
}

bool key_waiting() {
    if (!headless) return terminal::key_waiting();
    return !script.empty() && script.front() != headless_later;
}

void beep() {
    if (headless)
        ++beeps;
    else
        terminal::beep();
}

void present() {
    if (!headless) terminal::present();
}

void show_user_screen(bool on) {
    user_screen = on;
    if (!headless) terminal::show_user_screen(on);
}

bool user_screen_shown() { return user_screen; }

void suspend_for_child() {
    if (!headless) terminal::suspend_for_child();
}

void resume_after_child() {
    if (!headless) terminal::resume_after_child();
}

void headless_push_key(std::uint16_t key) { script.push_back(key); }

void headless_push_later() { script.push_back(headless_later); }

void headless_push_text(std::string_view text) {
    for (char c : text) script.push_back(static_cast<unsigned char>(c));
}

std::deque<std::uint16_t>& headless_keys() { return script; }
int headless_beeps() { return beeps; }

std::string_view headless_row_text(int row) {
    row_text.clear();
    for (int col = 1; col <= screen_cols; ++col) row_text.push_back(static_cast<char>(cell_at(col, row).ch));
    return row_text;
}

}  // namespace platform
