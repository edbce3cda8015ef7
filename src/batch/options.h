#pragma once
// foldrex-print's command line: the option table, and the parse of the
// arguments into the options as given. Values are checked against their
// limits later, where the settings they go into are known.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/printers.h"

namespace batch {

enum class OptionId {
    printer, output, port, duplex, side, sheets, paper, lines, columns, spacing, header,
    wrap, truncate, tabs, title, form_feeds, eof_1a, eof_ff, header_on_blank, retries, pause,
    config, proof, signature, creep, fold_marks, count, quiet, help, version,
};

struct OptionRow {
    OptionId id;
    char short_name;         // 0 when there is none
    std::string_view long_name;
    std::string_view value;  // what the value is called in --help; empty: no value
    std::string_view help;   // its lines in --help, '\n' between them
};

extern const std::span<const OptionRow> option_table;

struct OptionUse {
    OptionId id;
    std::string value;
    // "--lines=300": how messages name the option, whatever spelling was used.
    std::string shown() const;
};

struct CommandLine {
    std::vector<OptionUse> options;  // in the order given
    std::vector<std::string> operands;
};

// GNU style: "--name=V" or "--name V", "-xV" or "-x V", short options
// combined ("-qPpdf"), options anywhere among the operands, "--" ends them;
// a long name may be cut short while it names one option alone ("--print").
// False with a one-line message in error for an unknown or ambiguous option
// or a missing or unwanted value.
[[nodiscard]] bool parse_command_line(std::span<const std::string> args, CommandLine& out,
                                      std::string& error);

// What the user asked for, the values read but not yet held to their limits.
enum class SideChoice { both, first, second };

// "3", "2-5", "3-" (to the last sheet), "-4" (from the first). Held to the
// booklet's sheets once it is known, which is also when a range that is no
// range at all is refused, so that the message can name the limits.
struct SheetRange {
    bool valid = true;
    int first = 1;  // 1-based, as given
    int last = 0;   // 0: the last sheet
};

// -d: LPT1 or LPT2 as mapped for foldrex, or what such a mapping holds (a
// device or file path, "|command"), which then stands in for LPT1.
struct PortChoice {
    int number = 0;      // 0 LPT1, 1 LPT2
    std::string target;  // empty: the port's own mapping
};

// A number not yet held to its limits; not_a_number when it was none, which
// every limit refuses.
inline constexpr long not_a_number = -2147483647L - 1;

// A value with the option that gave it, as messages name it ("--lines=300").
template <class T>
struct Given {
    T value;
    std::string shown;
};

struct Request {
    std::optional<Given<engine::Printer>> printer;
    std::optional<Given<std::string>> output_base;
    std::optional<Given<PortChoice>> port;
    bool duplex = false;
    std::optional<Given<SideChoice>> sides;
    std::optional<Given<SheetRange>> sheets;
    std::optional<Given<int>> paper;         // 0 A4, 1 US Letter
    std::optional<Given<int>> line_spacing;  // 0 close, 1 wide
    std::optional<Given<int>> header_mode;   // 0 none, 1 header, 2 footer
    std::optional<Given<long>> lines;
    std::optional<Given<long>> columns;
    std::optional<Given<long>> tabs;
    std::optional<Given<bool>> truncate;
    std::optional<Given<std::string>> title;  // as typed (UTF-8)
    // The settings file's reading and run fields, in its own values.
    std::optional<Given<int>> form_feeds;       // 1 use, 0 ignore
    std::optional<Given<int>> eof_1a;           // 1 end, 0 keep
    std::optional<Given<int>> eof_ff;           // -1 end, 0 keep, 1 space
    std::optional<Given<int>> header_on_blank;  // 1 yes, 0 no
    std::optional<Given<long>> retries;
    std::optional<Given<int>> pause;            // 1 yes, 0 no
    std::optional<Given<std::string>> config;
    std::optional<Given<std::string>> proof_dir;
    std::optional<Given<int>> signature;  // sheets a signature, 0 one booklet
    std::optional<Given<double>> creep;   // millimetres a sheet
    bool fold_marks = false;
    bool count = false;  // pages and sheets on standard output, nothing printed
    bool quiet = false;
    bool help = false;
    bool version = false;
    std::string file;
    // Set by programs that print for others, not by the command line:
    // foldrex's own defaults in place of any settings file; the name the
    // header's /f, the PDF's title and the messages give the document (the
    // file's own when empty); the sides of a job made this many times over;
    // every second side drawn turned half round, for a printer that turns
    // its sheets on their long edge.
    bool default_settings = false;
    std::string name;
    int copies = 1;
    bool turn_second_sides = false;
};

// Reads the values: keywords, numbers, the sheet range, one FILE ("-" is
// standard input). False with a one-line message naming the option.
[[nodiscard]] bool read_request(const CommandLine& line, Request& out, std::string& error);

// The --help text.
std::string help_text();

// A word an option's value may be, and the value it stands for.
struct ValueWord {
    std::string_view word;
    int value;
};
// The words of an option, in the order messages list them; empty for a free
// value (a name, a number).
std::span<const ValueWord> value_words(OptionId id);

// A bash completion script for foldrex-print, from the option table.
std::string bash_completion();

}  // namespace batch
