#include "shell/dos_shell.h"

#include "engine/document.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/process.h"
#include "shell/dialogs.h"
#include "shell/startup.h"
#include "tui/window.h"

namespace shell {

namespace {

namespace dos = platform::dos;

// The current directory of the current drive is the host directory.
bool at_host_directory(const std::string& host_directory) {
    std::string now;
    return !host_directory.empty() &&
           dos::host_path(dos::current_full_directory(), now) == dos::ok && now == host_directory;
}

}  // namespace

std::string command_interpreter() { return platform::command_interpreter(); }

bool dos_shell() {
    const std::string interpreter = command_interpreter();
    if (interpreter.empty()) {
        show_error("Can't get COMSPEC");
        return true;
    }

    const int drive = dos::current_drive();
    std::string directory;
    const bool have_directory = dos::full_directory(drive, directory) == dos::ok;
    // Short names can move while the shell runs (a new sibling may take
    // the alias), so the place itself is kept by its host path.
    std::string host_directory;
    if (have_directory) dos::host_path(directory, host_directory);

    // Window 0 is the user's screen. The main window covers it again, and
    // the window that was on top (the status window) goes back over that.
    const std::int16_t previous = tui::select_window(0);
    platform::suspend_for_child();  // break checking as found: the terminal's own modes
    // Its result is not looked at; a signal that ended the wait is acted on
    // at the next key read, which leaves through the exit path.
    const platform::RunResult run = platform::run_on_terminal({interpreter});
    platform::resume_after_child();  // break checking off again
    tui::select_window(static_cast<std::int16_t>(main_window));
    if (previous > 0) tui::select_window(previous);

    if (!have_directory) {
        // A name relative to a directory we cannot return to means nothing.
        engine::document_name.clear();
        engine::invalidate_analysis();
    }
    dos::set_current_drive(drive);
    if (have_directory && !at_host_directory(host_directory)) dos::change_directory(directory);
    if (run == platform::RunResult::not_started) show_error("Can't get COMSPEC");
    return true;
}

}  // namespace shell
