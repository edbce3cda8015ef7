#pragma once
// What the engine asks of whoever drives it: a record of function references
// its caller fills in. The shell fills it with its windows; a program without
// a terminal with answers of its own. Every field starts with an answer that
// needs nobody (errors unseen, printing goes on, a time-out gives up), so a
// caller sets only what it shows or decides.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// The moments of an analysis the operator may watch: the pass begins (the
// counts are zero), a page has been counted, the pass is over (after its
// last count, also after a failure).
enum class AnalysisStep { begins, counted, ends };

// The sides of a sheet, in the order they are printed.
enum class Side { first, second };

// Why a print run waits before a side goes to a printer port: the printer
// must be made ready for the first side, or for the second side alone, or
// the printed stack must go back into it for the second side.
enum class SidePrompt { ready_first_side, ready_second_side, turn_stack };

struct Operator {
    // An error to acknowledge; the engine goes on when it returns.
    std::function<void(std::string_view message)> show_error = [](std::string_view) {};
    // No document is named: asks for one, given in name (left empty when
    // none was given). False when the operator cancelled.
    std::function<bool(std::string& name)> ask_document_name = [](std::string&) { return true; };
    // Progress of an analysis.
    std::function<void(AnalysisStep step)> show_analysis = [](AnalysisStep) {};
    // Every so often while a long pass reads the document (choosing its
    // character set, the analysis, the browse's line index): bytes read and
    // the file's size. False stops the pass.
    std::function<bool(std::uint64_t done, std::uint64_t total)> keep_reading =
        [](std::uint64_t, std::uint64_t) { return true; };

    // Before every printer byte: false when the operator stops the run.
    std::function<bool()> keep_printing = [] { return true; };
    // The port timed out on every retry: true to try again.
    std::function<bool()> retry_printer = [] { return false; };

    // Before a side goes to a port: true to print it, false to end the run.
    std::function<bool(SidePrompt prompt)> ready_for_side = [](SidePrompt) { return true; };
    // A side begins (before its set-up bytes).
    std::function<void(Side side)> side_begins = [](Side) {};
    // Sheet (0-based) of side is being composed and printed.
    std::function<void(Side side, int sheet)> printing_sheet = [](Side, int) {};
    // With pausing on, before every further sheet of a port's side, after the
    // sheet before it has reached the printer: true to go on.
    std::function<bool(Side side, int sheet)> pause_before_sheet = [](Side, int) { return true; };
};

}  // namespace engine
