// foldrex-print: prints a text file as a folded booklet from the command line.
#include <string>
#include <vector>

#include "batch/run.h"
#include "platform/host.h"
#include "platform/signals.h"
#include "platform/standard_streams.h"
#include "platform/terminal_size.h"

int main(int argc, char** argv) {
    using platform::StandardStream;
    // Ctrl+C, SIGTERM and SIGHUP stop the run where it stands, so that it
    // can remove what it has half written.
    platform::catch_termination_signals();
    platform::catch_interrupt_signal();
    batch::Host host;
    host.write_error = [](std::string_view t) { platform::write_standard(StandardStream::error, t); };
    host.write_output = [](std::string_view t) { platform::write_standard(StandardStream::output, t); };
    host.read_line = platform::read_input_line;
    host.error_is_terminal = platform::is_terminal(StandardStream::error);
    int columns = 80, rows = 25;
    if (platform::terminal_size(columns, rows)) host.error_columns = columns;
    host.input_is_terminal = platform::is_terminal(StandardStream::input);
    host.output_is_terminal = platform::is_terminal(StandardStream::output);
    host.interrupted = platform::termination_requested;
    // The settings file lies beside foldrex, which is installed beside us.
    host.program_folder = platform::executable_folder(argc > 0 ? argv[0] : "");
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const int status = batch::run(args, host);
    // Cleaned up: now the signal ends us, so that the shell sees it (and a
    // loop around us stops) rather than an exit code.
    if (const int sig = platform::termination_signal()) platform::end_by_signal(sig);
    return status;
}
