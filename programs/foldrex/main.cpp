// foldrex: prints a plain text file as a folded booklet.
#include <filesystem>
#include <system_error>

#include "platform/console.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
    shell::check_command_line(argc, argv);
    // foldrex.cfg lives next to the running program.
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) self = argv[0];
    platform::start_terminal();
    return shell::run_foldrex(self.string());
}
