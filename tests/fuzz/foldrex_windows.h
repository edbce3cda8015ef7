#pragma once
// A headless foldrex screen for the engine's targets: default settings, the
// main and status windows that messages and the analysis draw over, and the
// windows as the engine's operator.
#include "engine/settings.h"
#include "platform/console.h"
#include "shell/colours.h"
#include "shell/operator_windows.h"
#include "shell/startup.h"
#include "tui/window.h"

namespace fuzz {

inline void start_foldrex_windows() {
    platform::start_headless();
    tui::init_windows(10);
    shell::colour_mode = true;
    shell::active_scheme = &shell::job().settings.colour_scheme;
    engine::apply_default_settings(shell::job());
    shell::install_operator_windows();
    shell::main_window =
        shell::open_class_window(1, 1, 80, 25, shell::main_colours, tui::BorderKind::double_line, " Main ");
    shell::status_window =
        shell::open_class_window(3, 15, 78, 24, shell::information_colours, tui::BorderKind::single, " Status ");
}

}  // namespace fuzz
