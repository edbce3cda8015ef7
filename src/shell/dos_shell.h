#pragma once
// The DOS shell command: the command interpreter runs on the user's own
// screen, and foldrex's screen, terminal modes, drive and directory come back
// afterwards.
#include <string>

namespace shell {

// The interpreter named by COMSPEC, or by SHELL where COMSPEC is unset;
// empty when neither names one (platform::command_interpreter).
std::string command_interpreter();

// Menu action "DOS shell": "Can't get COMSPEC" when there is no
// interpreter, else runs it with no arguments and waits for it (and says
// "Can't get COMSPEC" after all when it cannot be started). Returns true.
bool dos_shell();

}  // namespace shell
