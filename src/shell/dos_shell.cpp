#include "shell/dos_shell.h"

#include "engine/document.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/host.h"
#include "platform/process.h"
#include "shell/dialogs.h"
#include "shell/place.h"
#include "shell/startup.h"
#include "tui/window.h"

namespace shell {

std::string command_interpreter() { return platform::command_interpreter(); }

bool dos_shell() {
    const std::string interpreter = command_interpreter();
    if (interpreter.empty()) {
        show_error("Can't get COMSPEC");
        return true;
    }

    const Place place = current_place();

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

    if (place.directory.empty()) {
        // A name relative to a directory we cannot return to means nothing.
        job().document.name.clear();
        engine::invalidate_analysis(job().document);
    }
    return_to(place);
    if (run == platform::RunResult::not_started) {
        // COMSPEC names a program that is not there, or that cannot run.
        const std::string what = platform::host_path_exists(interpreter) ? "Can't start COMSPEC program "
                                                                         : "Can't find COMSPEC program ";
        const std::string name = platform::host_name_to_cp437(interpreter);
        show_error(what + tail_within(name, 74 - what.size()));
    }
    return true;
}

}  // namespace shell
