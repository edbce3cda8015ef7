#pragma once
// One run of foldrex-print, from its arguments to its exit code.
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "batch/options.h"

namespace batch {

// The host as a run meets it: the program fills it from the platform, tests
// with their own streams.
struct Host {
    std::function<void(std::string_view text)> write_error;
    std::function<void(std::string_view text)> write_output;
    // A line typed on standard input; false at its end.
    std::function<bool(std::string& line)> read_line;
    bool error_is_terminal = false;
    int error_columns = 80;
    bool input_is_terminal = false;
    bool output_is_terminal = false;
    // A signal asked the program to stop.
    std::function<bool()> interrupted = [] { return false; };
    // Where the default settings file lies: the program's own folder.
    std::string program_folder;
    // What each message line starts with.
    std::string message_prefix = "foldrex-print: ";
};

// Runs the command line (without the program name); returns the exit code.
int run(std::span<const std::string> args, const Host& host);
// Prints a request read already (or made by another program).
int run_request(const Request& request, const Host& host);

}  // namespace batch
