/*
 * Forwards console calls to one replaceable table of function pointers, while keeping the
 * user-screen flag itself.
 */
#include "platform/console.h"

namespace platform {
namespace {

// Borrowed, not copied: the object given to use_backend must outlive its use here.
const ConsoleBackend* backend = nullptr;
bool user_screen = false;

// The headless backend until a program or a test hands in one.
const ConsoleBackend& current() { return backend ? *backend : headless_backend(); }

}  // namespace

void use_backend(const ConsoleBackend& b) {
    backend = &b;
    user_screen = false;
}

void stop_terminal() { current().stop(); }

DisplayMode display_mode() { return current().display_mode(); }

std::uint16_t read_key() { return current().read_key(); }

bool key_waiting() { return current().key_waiting(); }

void beep() { current().beep(); }

void present() { current().present(); }

void show_user_screen(bool on) {
    // Set before the forwarded call, so a backend asking user_screen_shown() meanwhile gets the
    // new value.
    user_screen = on;
    current().show_user_screen(on);
}

bool user_screen_shown() { return user_screen; }

void suspend_for_child() { current().suspend_for_child(); }

void resume_after_child() { current().resume_after_child(); }

}  // namespace platform
