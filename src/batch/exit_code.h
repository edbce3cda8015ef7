#pragma once
// What foldrex-print's exit status tells a script; --help and the manual page
// list the same.
namespace batch {

enum class ExitCode : int {
    printed = 0,
    unreadable_document = 1,  // the FILE cannot be opened or read
    bad_option = 2,           // an unknown option, a bad value, a value out of its limits
    nothing_to_print = 3,     // an empty document, or more pages than a booklet holds
    output_failed = 4,        // a file or the printer did not take the output (or a signal)
};

constexpr int code(ExitCode e) { return static_cast<int>(e); }

}  // namespace batch
