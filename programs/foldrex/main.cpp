// foldrex: prints a plain text file as a folded booklet.
#include "platform/console.h"
#include "platform/host.h"
#include "shell/startup.h"
#include "terminal/terminal.h"

int main(int argc, char** argv) {
    shell::check_command_line(argc, argv);
    // foldrex.cfg lives next to the running program.
    const std::string folder = platform::executable_folder(argc > 0 ? argv[0] : "");
    platform::start_terminal();
    return shell::run_foldrex(folder);
}
