/*
 * Finds the size of the terminal and words the message for one that is too small. The size comes
 * from the first standard stream that knows it; failing that, the message falls back on the
 * environment.
 */
#include "platform/terminal_size.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/environment.h"
#include "platform/screen.h"

namespace platform {

namespace {

int number_from(std::string_view name) {
    const std::string text = environment_text(name);
    // Text that does not start with a number gives 0.
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

}  // namespace

bool terminal_size(int& columns, int& rows) {
    for (const int fd : {STDOUT_FILENO, STDIN_FILENO, STDERR_FILENO}) {
        struct winsize ws {};
        // A terminal may report 0 for a size it does not know; the next descriptor is then tried.
        if (::isatty(fd) == 1 && ::ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
            columns = ws.ws_col;
            rows = ws.ws_row;
            return true;
        }
    }
    return false;
}

std::string terminal_too_small_line() {
    int columns = 0, rows = 0;
    if (!terminal_size(columns, rows)) {
        columns = number_from("COLUMNS");
        rows = number_from("LINES");
    }
    return "needs a terminal of at least " + std::to_string(screen_cols) + " x " + std::to_string(screen_rows) +
           "; this one is " + std::to_string(columns) + " x " + std::to_string(rows);
}

}  // namespace platform
