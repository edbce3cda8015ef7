#pragma once
// The main menu bar of foldrex (every command of the program, one drop-down
// per bar title) and the loop that runs it until the operator quits.

namespace shell {

// Runs the menu: Quit ends it at once; Esc on the bar asks confirm_quit, and
// N opens the bar again on its first title.
void run_main_menu();

}  // namespace shell
