#pragma once
// The main menu bar of foldrex and the loop that runs it until the operator
// quits.

namespace shell {

// Runs the menu; Esc on the bar asks confirm_quit, N runs it again.
void run_main_menu();

// The menu's refresh: redraws the status window; true keeps the menu going.
bool refresh_main_status();

}  // namespace shell
