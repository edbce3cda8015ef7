#include "shell/dos_shell.h"

#include <cstdio>
#include <cstdlib>

#include "engine/document.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "shell/dialogs.h"
#include "shell/startup.h"
#include "tui/window.h"

namespace shell {

namespace {

namespace dos = platform::dos;

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The interpreter's path as one word for the host's command line, so that
// blanks or quotes in it stay part of the name.
std::string quoted(const std::string& path) {
    std::string out = "'";
    for (char c : path) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

// Runs the program with no arguments on the terminal and waits for it; the
// command line's own handling keeps Ctrl+C in the child from ending us.
void run_and_wait(const std::string& program) {
    std::fflush(nullptr);
    const std::string command = "exec " + quoted(program);
    // The interpreter's result is of no interest.
    [[maybe_unused]] const int result = std::system(command.c_str());
}

// The current directory of the current drive is the host directory.
bool at_host_directory(const std::string& host_directory) {
    std::string now;
    return !host_directory.empty() &&
           dos::host_path(dos::current_full_directory(), now) == dos::ok && now == host_directory;
}

}  // namespace

std::string command_interpreter() {
    std::string name = environment("COMSPEC");
    if (name.empty()) name = environment("SHELL");
    return name;
}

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
    run_and_wait(interpreter);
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
    return true;
}

}  // namespace shell
