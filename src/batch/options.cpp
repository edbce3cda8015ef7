#include "batch/options.h"

#include <array>
#include <charconv>

#include "batch/exit_code.h"
#include "engine/signature.h"
#include "platform/ascii.h"

namespace batch {

namespace {

constexpr std::array<OptionSpec, 23> table = {{
    {OptionId::printer, 'P', "printer", "KIND",
     "laserjet, deskjet, epson9, epson24 or pdf\n(default: the settings)"},
    {OptionId::output, 'o', "output", "BASE",
     "write BASE.one and BASE.two; for pdf BASE.one.pdf\n"
     "and BASE.two.pdf; with --duplex one file, BASE.pdf\n"
     "(BASE.pcl for a laser printer)"},
    {OptionId::port, 'd', "port", "PORT",
     "LPT1 or LPT2, mapped as for foldrex\n(a device, or |command for a spooler)"},
    {OptionId::duplex, 0, "duplex", "",
     "for a printer that prints both sides itself: one job,\n"
     "each sheet's first side then its second, in sheet\n"
     "order"},
    {OptionId::side, 0, "side", "SIDE", "both, first or second"},
    {OptionId::sheets, 0, "sheets", "A[-B]", "only sheets A to B (1-based sheet numbers)"},
    {OptionId::paper, 0, "paper", "PAPER", "a4 or letter"},
    {OptionId::lines, 0, "lines", "N", "text lines of a page"},
    {OptionId::columns, 0, "columns", "N", "characters of a line"},
    {OptionId::spacing, 0, "spacing", "SPACING", "wide or close"},
    {OptionId::header, 0, "header", "WHERE", "header, footer or none"},
    {OptionId::wrap, 0, "wrap", "", "long lines go on in the next line"},
    {OptionId::truncate, 0, "truncate", "", "long lines are cut at the print width"},
    {OptionId::tabs, 0, "tabs", "N", "tab stops every N columns (1: a tab is one space)"},
    {OptionId::title, 0, "title", "TEXT",
     "the title line: /f file name, /d date, /t time,\n// a slash"},
    {OptionId::config, 0, "config", "FILE",
     "the settings file (default: the one foldrex reads\nand saves)"},
    {OptionId::proof, 0, "proof", "DIR",
     "also write a PNG picture of every sheet side\ninto DIR"},
    {OptionId::signature, 0, "signature", "SHEETS",
     "fold the booklet as signatures of SHEETS sheets\n"
     "each (1 to 125), stacked in order to be bound\n(default 0: one booklet)"},
    {OptionId::creep, 0, "creep", "MM",
     "move the pages of the k-th sheet from the outside\n"
     "of its signature k x MM nearer the fold (MM from\n"
     "0 to 1; laser printers, pdf and the proofs)"},
    {OptionId::fold_marks, 0, "fold-marks", "",
     "short lines at the fold on the top and bottom\n"
     "edge of every first side (pdf and the proofs)"},
    {OptionId::quiet, 'q', "quiet", "", "no progress line"},
    {OptionId::help, 0, "help", "", "show this help and stop"},
    {OptionId::version, 0, "version", "", "show the version and stop"},
}};

const OptionSpec& spec_of(OptionId id) {
    for (const OptionSpec& s : table)
        if (s.id == id) return s;
    return table[0];
}

const OptionSpec* find_long(std::string_view name) {
    for (const OptionSpec& s : table)
        if (s.long_name == name) return &s;
    return nullptr;
}

const OptionSpec* find_short(char c) {
    for (const OptionSpec& s : table)
        if (s.short_name == c) return &s;
    return nullptr;
}

const std::string see_help = " (see --help)";

// One of the words, folded to lower case; the index, or -1.
int keyword(std::string_view value, std::initializer_list<std::string_view> words) {
    int i = 0;
    for (std::string_view w : words) {
        if (platform::ascii_iequal(value, w)) return i;
        ++i;
    }
    return -1;
}

template <class Number>
bool whole_number(std::string_view text, Number& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

bool sheet_range(std::string_view text, SheetRange& out) {
    const auto dash = text.find('-');
    int first = 0, last = 0;
    if (!whole_number(text.substr(0, dash), first)) return false;
    if (dash == std::string_view::npos)
        last = first;
    else if (!whole_number(text.substr(dash + 1), last))
        return false;
    if (first < 1 || last < 1) return false;
    out = {first, last};
    return true;
}

// Stores the index of the value among the words, as the field's own type.
template <class T>
bool choose(std::optional<Given<T>>& field, const std::string& value, const std::string& shown,
            std::initializer_list<std::string_view> words, const char* expected,
            std::string& error) {
    const int k = keyword(value, words);
    if (k < 0) {
        error = shown + ": " + expected;
        return false;
    }
    field = Given<T>{static_cast<T>(k), shown};
    return true;
}

}  // namespace

const std::span<const OptionSpec> option_table{table};

std::string OptionUse::shown() const {
    const OptionSpec& s = spec_of(id);
    std::string text = "--" + std::string(s.long_name);
    if (!s.value.empty()) text += "=" + value;
    return text;
}

bool parse_command_line(std::span<const std::string> args, CommandLine& out, std::string& error) {
    out = {};
    bool options_end = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (options_end || arg.size() < 2 || arg[0] != '-') {
            out.operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            options_end = true;
            continue;
        }
        // The value of an option that takes one: the rest of this argument
        // or the next argument.
        auto take_value = [&](const OptionSpec& s, std::string_view rest, bool attached) {
            if (attached) {
                out.options.push_back({s.id, std::string(rest)});
                return true;
            }
            if (i + 1 >= args.size()) {
                error = "--" + std::string(s.long_name) + ": needs a value (--" +
                        std::string(s.long_name) + "=" + std::string(s.value) + ")";
                return false;
            }
            out.options.push_back({s.id, args[++i]});
            return true;
        };
        if (arg[1] == '-') {
            const std::string_view body = std::string_view(arg).substr(2);
            const auto eq = body.find('=');
            const OptionSpec* s = find_long(body.substr(0, eq));
            if (!s) {
                error = std::string(arg.substr(0, eq == std::string_view::npos ? arg.size() : eq + 2)) +
                        ": unknown option" + see_help;
                return false;
            }
            if (s->value.empty()) {
                if (eq != std::string_view::npos) {
                    error = arg + ": takes no value";
                    return false;
                }
                out.options.push_back({s->id, ""});
                continue;
            }
            if (!take_value(*s, eq == std::string_view::npos ? "" : body.substr(eq + 1),
                            eq != std::string_view::npos))
                return false;
            continue;
        }
        for (std::size_t k = 1; k < arg.size(); ++k) {
            const OptionSpec* s = find_short(arg[k]);
            if (!s) {
                error = std::string("-") + arg[k] + ": unknown option" + see_help;
                return false;
            }
            if (s->value.empty()) {
                out.options.push_back({s->id, ""});
                continue;
            }
            const std::string_view rest = std::string_view(arg).substr(k + 1);
            if (!take_value(*s, rest, !rest.empty())) return false;
            break;
        }
    }
    return true;
}

bool read_request(const CommandLine& line, Request& out, std::string& error) {
    out = {};
    for (const OptionUse& use : line.options) {
        const std::string shown = use.shown();
        const std::string& v = use.value;
        auto pick = [&](auto& field, std::initializer_list<std::string_view> words,
                        const char* expected) {
            return choose(field, v, shown, words, expected, error);
        };
        auto number = [&](std::optional<Given<long>>& field) {
            long n = 0;
            if (!whole_number(v, n)) {
                error = shown + ": not a whole number";
                return false;
            }
            field = Given<long>{n, shown};
            return true;
        };
        bool ok = true;
        switch (use.id) {
        case OptionId::printer:
            if (const engine::PrinterRow* row = engine::printer_by_keyword(v)) {
                out.printer = Given<engine::Printer>{row->printer, shown};
            } else {
                error = shown + ": " + engine::printer_keywords();
                ok = false;
            }
            break;
        case OptionId::output:
            if (v.empty()) {
                error = shown + ": needs a base name";
                ok = false;
            }
            out.output_base = Given<std::string>{v, shown};
            break;
        case OptionId::port: ok = pick(out.port, {"LPT1", "LPT2"}, "LPT1 or LPT2"); break;
        case OptionId::duplex: out.duplex = true; break;
        case OptionId::side: ok = pick(out.sides, {"both", "first", "second"}, "both, first or second"); break;
        case OptionId::sheets: {
            SheetRange range;
            if (!sheet_range(v, range)) {
                error = shown + ": a sheet number or two with a dash between (3 or 2-5)";
                ok = false;
            }
            out.sheets = Given<SheetRange>{range, shown};
            break;
        }
        case OptionId::paper: ok = pick(out.paper, {"a4", "letter"}, "a4 or letter"); break;
        case OptionId::spacing:
            ok = pick(out.line_spacing, {"close", "wide"}, "wide or close");
            break;
        case OptionId::header:
            ok = pick(out.header_mode, {"none", "header", "footer"}, "header, footer or none");
            break;
        case OptionId::lines: ok = number(out.lines); break;
        case OptionId::columns: ok = number(out.columns); break;
        case OptionId::tabs: ok = number(out.tabs); break;
        case OptionId::wrap: out.truncate = Given<bool>{false, shown}; break;
        case OptionId::truncate: out.truncate = Given<bool>{true, shown}; break;
        case OptionId::title: out.title = Given<std::string>{v, shown}; break;
        case OptionId::config: out.config = Given<std::string>{v, shown}; break;
        case OptionId::proof: out.proof_dir = Given<std::string>{v, shown}; break;
        case OptionId::signature: {
            const std::optional<int> size = engine::read_signature_size(v);
            if (!size) {
                error = shown + ": from 0 to " + std::to_string(engine::max_signature_sheets) +
                        " sheets (0: one booklet)";
                ok = false;
            }
            out.signature = Given<int>{size.value_or(0), shown};
            break;
        }
        case OptionId::creep: {
            const std::optional<double> mm = engine::read_creep_mm(v);
            if (!mm) {
                error = shown + ": from 0 to 1 (millimetres a sheet)";
                ok = false;
            }
            out.creep = Given<double>{mm.value_or(0.0), shown};
            break;
        }
        case OptionId::fold_marks: out.fold_marks = true; break;
        case OptionId::quiet: out.quiet = true; break;
        case OptionId::help: out.help = true; break;
        case OptionId::version: out.version = true; break;
        }
        if (!ok) return false;
    }
    if (out.help || out.version) return true;
    if (line.operands.empty()) {
        error = "no FILE to print" + see_help;
        return false;
    }
    if (line.operands.size() > 1) {
        error = line.operands[1] + ": one FILE only" + see_help;
        return false;
    }
    out.file = line.operands[0];
    return true;
}

std::string help_text() {
    std::string text =
        "Usage: foldrex-print [OPTION]... FILE\n"
        "Prints a text file as a booklet: two pages side by side on each side of a\n"
        "landscape sheet, in the order that folds into an A5 (or 8.5 x 5.5 inch)\n"
        "booklet, on a PCL or Epson printer, as PDF for any printer, or into files.\n\n";
    for (const OptionSpec& s : table) {
        std::string left = s.short_name ? std::string("  -") + s.short_name + ", " : "      ";
        left += "--" + std::string(s.long_name);
        if (!s.value.empty()) left += "=" + std::string(s.value);
        // A name too long for the column has its help on the lines below.
        if (left.size() + 2 > 25) {
            text += left + "\n";
            left.assign(25, ' ');
        }
        left.resize(25, ' ');
        std::string_view help = s.help;
        for (;;) {
            const auto nl = help.find('\n');
            text += left + std::string(help.substr(0, nl)) + "\n";
            if (nl == std::string_view::npos) break;
            help.remove_prefix(nl + 1);
            left.assign(25, ' ');
        }
    }
    text +=
        "\nSettings come from foldrex's settings file, then from the options, held to the\n"
        "limits of foldrex's layout menus. Without --output and --port the output goes\n"
        "where the settings send it.\n\n"
        "Exit status:\n";
    const std::pair<ExitCode, const char*> codes[] = {
        {ExitCode::printed, "printed"},
        {ExitCode::unreadable_document, "the document cannot be read"},
        {ExitCode::bad_option, "a bad option or value, or a value out of its limits"},
        {ExitCode::nothing_to_print, "the document is empty or has more pages than a booklet holds"},
        {ExitCode::output_failed, "an output file or the printer failed, or the run was stopped"},
    };
    for (const auto& [c, what] : codes) text += "  " + std::to_string(code(c)) + "  " + what + "\n";
    return text;
}

}  // namespace batch
