/*
 * Turns foldrex-print's arguments into a Request in two passes, and makes the help and the bash
 * completion from the same option table. parse_command_line splits options from operands and knows
 * just which names exist and which take a value; read_request then judges the values and fills the
 * fields. Both stop at the first fault with a message in error. Plain numbers pass through
 * unjudged, because their limits depend on the printer and paper. A new row reaches the parser,
 * help and completion by itself, but needs a case in read_request.
 */
#include "batch/options.h"

#include <array>
#include <charconv>
#include <string>

#include "batch/exit_code.h"
#include "engine/signature.h"
#include "platform/ascii.h"

namespace batch {

namespace {

// The printers' keywords as the engine's table of printers has them.
const std::string printer_help = engine::printer_keywords() + "\n(default: the settings)";

// The columns are the id, the short letter (0 for none), the long name, the name of the value and
// the help. An empty value name marks an option that takes none, and the parser relies on that. A
// line break in the help starts a new line in the help column. Row order is the order of the help
// and of the names in an ambiguity message. printer_help must stay above the table, as objects in
// one file are initialised in the order they are written.
const std::array<OptionRow, 30> table = {{
    {OptionId::printer, 'P', "printer", "KIND", printer_help},
    {OptionId::output, 'o', "output", "BASE",
     "write BASE.one and BASE.two; for pdf BASE.one.pdf\n"
     "and BASE.two.pdf; with --duplex one file, BASE.pdf\n"
     "(BASE.pcl for a laser printer); -o - writes that\n"
     "one file to standard output"},
    {OptionId::port, 'd', "port", "PORT",
     "LPT1 or LPT2, mapped as for foldrex, or what such\n"
     "a mapping holds: a device or file path, or\n"
     "'|command' for a spooler"},
    {OptionId::duplex, 0, "duplex", "",
     "for a printer that prints both sides itself: one job,\n"
     "each sheet's first side then its second, in sheet\n"
     "order"},
    {OptionId::side, 0, "side", "SIDE", "both, first or second"},
    {OptionId::sheets, 0, "sheets", "A[-B]",
     "only sheets A to B (1-based sheet numbers; A- to\nthe last, -B from the first)"},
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
    {OptionId::form_feeds, 0, "form-feeds", "WHAT", "use (a form feed ends the page) or ignore"},
    {OptionId::eof_1a, 0, "eof-1a", "WHAT", "end (the byte 1A hex ends the text) or keep"},
    {OptionId::eof_ff, 0, "eof-ff", "WHAT",
     "end (the byte FF hex ends the text), keep, or\nspace (it prints as a space)"},
    {OptionId::header_on_blank, 0, "header-on-blank", "YES",
     "yes or no: the header or footer also on the\nblank pages that fill the last sheet"},
    {OptionId::retries, 0, "retries", "N", "tries of a printer byte before its time-out (1-9)"},
    {OptionId::pause, 0, "pause", "YES",
     "yes or no: wait for Enter before each further\nsheet on a port"},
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
    {OptionId::count, 0, "count", "",
     "print nothing; write pages=N sheets=S (and\nsignatures=G) on standard output"},
    {OptionId::quiet, 'q', "quiet", "", "no progress line"},
    {OptionId::help, 0, "help", "", "show this help and stop"},
    {OptionId::version, 0, "version", "", "show the version and stop"},
}};

// The number beside each word is what choose casts to the type of the request's field, so it has
// to be the value the setting takes. The order of the words is the order in which messages and the
// completion list them.
constexpr ValueWord port_words[] = {{"LPT1", 0}, {"LPT2", 1}};
constexpr ValueWord side_words[] = {{"both", 0}, {"first", 1}, {"second", 2}};
constexpr ValueWord paper_words[] = {{"a4", 0}, {"letter", 1}};
constexpr ValueWord spacing_words[] = {{"wide", 1}, {"close", 0}};
constexpr ValueWord header_words[] = {{"header", 1}, {"footer", 2}, {"none", 0}};
constexpr ValueWord form_feed_words[] = {{"use", 1}, {"ignore", 0}};
constexpr ValueWord eof_1a_words[] = {{"end", 1}, {"keep", 0}};
constexpr ValueWord eof_ff_words[] = {{"end", -1}, {"keep", 0}, {"space", 1}};
constexpr ValueWord yes_no_words[] = {{"yes", 1}, {"no", 0}};

// The last return serves an id that has no row, so that there is still a row to refer to; it is
// then the printer's.
const OptionRow& spec_of(OptionId id) {
    for (const OptionRow& s : table)
        if (s.id == id) return s;
    return table[0];
}

const std::string see_help = " (see --help)";

// The option a long name stands for: its own name, or the start of one name
// alone. Null with the message in error otherwise.
const OptionRow* find_long(std::string_view name, std::string& error) {
    // Gathers all the rows that begin with the name, so that the message can list the candidates:
    // --co gives "--columns, --config or --count", while --col finds columns alone.
    std::vector<const OptionRow*> starting;
    for (const OptionRow& s : table) {
        // A full name wins at once, even where a longer one begins with it: --header is not
        // ambiguous beside --header-on-blank.
        if (s.long_name == name) return &s;
        // The empty name, as in "--=x", would begin every row; it is left out and so ends as
        // unknown.
        if (!name.empty() && s.long_name.starts_with(name)) starting.push_back(&s);
    }
    if (starting.size() == 1) return starting.front();
    if (starting.empty()) {
        error = "--" + std::string(name) + ": unknown option" + see_help;
        return nullptr;
    }
    error = "--" + std::string(name) + ": ambiguous option: ";
    for (std::size_t i = 0; i < starting.size(); ++i) {
        if (i > 0) error += i + 1 == starting.size() ? " or " : ", ";
        error += "--" + std::string(starting[i]->long_name);
    }
    return nullptr;
}

// Case counts here: -P is the printer, -p is unknown.
const OptionRow* find_short(char c) {
    for (const OptionRow& s : table)
        if (s.short_name == c) return &s;
    return nullptr;
}

// "a, b or c".
std::string listed(std::span<const ValueWord> words) {
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) text += i + 1 == words.size() ? " or " : ", ";
        text += words[i].word;
    }
    return text;
}

// True when the whole text is one number that fits the type. from_chars takes neither leading
// blanks nor a plus sign, and the end test refuses "12x"; out may have been written by then, so it
// means something only after true.
template <class Number>
bool whole_number(std::string_view text, Number& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// A side of the dash: empty stands for the end it is on (open is its
// value then).
bool sheet_number(std::string_view text, int open, int& out) {
    if (text.empty()) {
        out = open;
        return true;
    }
    return whole_number(text, out);
}

// Reads "3" as 3 to 3, "2-5" as 2 to 5, "4-" as first 4 and last 0, and "-3" as 1 to 3. A last of
// 0 stands for the end of the booklet, whose sheet count is not known yet. valid speaks for the
// form of the text, not for the order of the two numbers: "5-2" passes.
SheetRange sheet_range(std::string_view text) {
    SheetRange r;
    const auto dash = text.find('-');
    if (dash == std::string_view::npos) {
        r.valid = whole_number(text, r.first);
        r.last = r.first;
        return r;
    }
    // The length test refuses a lone "-". The last test refuses a typed 0, as in "2-0", which
    // would otherwise read as the open end; with nothing after the dash, 0 is what sheet_number
    // put there.
    r.valid = text.size() > 1 && sheet_number(text.substr(0, dash), 1, r.first) &&
              sheet_number(text.substr(dash + 1), 0, r.last) && (dash + 1 == text.size() || r.last != 0);
    return r;
}

// Stores the value of the word, one of the option's own, as the field's type.
template <class T>
bool choose(std::optional<Given<T>>& field, OptionId id, const std::string& value,
            const std::string& shown, std::string& error) {
    // Upper and lower case are the same. Without a match the field keeps what it had and the
    // message lists the choices, as in "--side=left: both, first or second".
    for (const ValueWord& w : value_words(id))
        if (platform::ascii_iequal(value, w.word)) {
            field = Given<T>{static_cast<T>(w.value), shown};
            return true;
        }
    error = shown + ": " + listed(value_words(id));
    return false;
}

}  // namespace

// A view of the rows above, not a copy: code outside walks the same table as the parser.
const std::span<const OptionRow> option_table{table};

std::span<const ValueWord> value_words(OptionId id) {
    switch (id) {
    // Static, because the span handed back points into the vector: it is built on the first call
    // and must outlive the return.
    case OptionId::printer: {
        // The engine's printer table has the keywords.
        static const std::vector<ValueWord> words = [] {
            std::vector<ValueWord> w;
            for (const engine::PrinterRow& row : engine::printer_table())
                w.push_back({row.keyword, static_cast<int>(row.printer)});
            return w;
        }();
        return words;
    }
    case OptionId::port: return port_words;
    case OptionId::side: return side_words;
    case OptionId::paper: return paper_words;
    case OptionId::spacing: return spacing_words;
    case OptionId::header: return header_words;
    case OptionId::form_feeds: return form_feed_words;
    case OptionId::eof_1a: return eof_1a_words;
    case OptionId::eof_ff: return eof_ff_words;
    case OptionId::header_on_blank:
    case OptionId::pause: return yes_no_words;
    // No words means a number, a free text or no value at all; value_completion tests for this
    // empty span.
    default: return {};
    }
}

// Gives one spelling for all the ways to type an option: "-P pdf", "-Ppdf" and "--print=pdf" are
// all shown as "--printer=pdf" in messages.
std::string OptionUse::shown() const {
    const OptionRow& s = spec_of(id);
    std::string text = "--" + std::string(s.long_name);
    if (!s.value.empty()) text += "=" + value;
    return text;
}

// Options and operands may stand in any order. Values are stored as typed and not judged here, and
// a repeated option is kept twice, in order.
bool parse_command_line(std::span<const std::string> args, CommandLine& out, std::string& error) {
    out = {};
    bool options_end = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is too short to be an option and becomes an operand, the FILE that means
        // standard input. So does all that follows "--", even with a dash in front.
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
        auto take_value = [&](const OptionRow& s, std::string_view rest, bool attached) {
            // attached keeps "--output=" apart from "--output": the first has an empty value, the
            // second takes the next argument.
            if (attached) {
                out.options.push_back({s.id, std::string(rest)});
                return true;
            }
            if (i + 1 >= args.size()) {
                error = "--" + std::string(s.long_name) + ": needs a value (--" +
                        std::string(s.long_name) + "=" + std::string(s.value) + ")";
                return false;
            }
            // Moves the outer loop's index on, so that the value is not read again as an argument.
            // It may begin with a dash, which is how "-o -" works.
            out.options.push_back({s.id, args[++i]});
            return true;
        };
        if (arg[1] == '-') {
            const std::string_view body = std::string_view(arg).substr(2);
            const auto eq = body.find('=');
            // Without an "=", eq is npos and the substr gives the whole body.
            const OptionRow* s = find_long(body.substr(0, eq), error);
            if (!s) return false;
            if (s->value.empty()) {
                // An option without a value refuses even an empty one, so "--duplex=" is an error
                // too.
                if (eq != std::string_view::npos) {
                    error = "--" + std::string(s->long_name) + std::string(body.substr(eq)) + ": takes no value";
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
        // Letters without a value may share one dash. The first that takes a value ends the group
        // with the rest of the argument, or the next argument if nothing is left: "-qPpdf" and
        // "-qP pdf" both give quiet and printer pdf.
        for (std::size_t k = 1; k < arg.size(); ++k) {
            const OptionRow* s = find_short(arg[k]);
            if (!s) {
                error = std::string("-") + arg[k] + ": unknown option" + see_help;
                return false;
            }
            if (s->value.empty()) {
                out.options.push_back({s->id, ""});
                continue;
            }
            // An "=" is not skipped after a short letter: "-P=pdf" has the value "=pdf".
            const std::string_view rest = std::string_view(arg).substr(k + 1);
            if (!take_value(*s, rest, !rest.empty())) return false;
            break;
        }
    }
    return true;
}

// Options are taken in the order typed and each overwrites its field, so the last of a repeated
// option counts. After false, out holds what was read up to the fault.
bool read_request(const CommandLine& line, Request& out, std::string& error) {
    out = {};
    for (const OptionUse& use : line.options) {
        const std::string shown = use.shown();
        const std::string& v = use.value;
        // The field passed in decides the type the word's number is cast to; use.id decides which
        // words are allowed.
        auto pick = [&](auto& field) { return choose(field, use.id, v, shown, error); };
        // Held to its limits once they are known: a value that is no number
        // is refused there too, naming them.
        auto number = [&](std::optional<Given<long>>& field) {
            // A number too large for a long ends the same way as text that is no number.
            long n = 0;
            field = Given<long>{whole_number(v, n) ? n : not_a_number, shown};
        };
        bool ok = true;
        switch (use.id) {
        case OptionId::printer:
            if (const engine::PrinterRow* row = engine::printer_by_keyword(v)) {
                out.printer = Given<engine::Printer>{row->printer, shown};
            } else {
                // The message takes its keywords from the engine's printer table, as the help
                // does.
                error = shown + ": " + engine::printer_keywords();
                ok = false;
            }
            break;
        case OptionId::output:
            // Just the empty name is refused; "-" passes as a name here.
            if (v.empty()) {
                error = shown + ": needs a base name";
                ok = false;
            }
            out.output_base = Given<std::string>{v, shown};
            break;
        case OptionId::port: {
            // The first try asks whether the value is a port name. Its message goes to ignored,
            // since a value that is not one may still be a path or a command.
            std::optional<Given<int>> number_of;
            std::string ignored;
            PortChoice port;
            // "lpt2" gives number 1 and "/dev/lp0" becomes the target. "LPT3" looks like a port
            // but is not in the list, so pick runs the same search again to put the message in
            // error. A file whose name begins with LPT therefore needs a path in front, as in
            // "./LPT3.out".
            if (choose(number_of, use.id, v, shown, ignored))
                port.number = number_of->value;
            else if (v.empty() || platform::ascii_iequal(v.substr(0, 3), "LPT"))
                ok = pick(number_of);  // not a port: its message
            else
                port.target = v;
            out.port = Given<PortChoice>{port, shown};
            break;
        }
        case OptionId::duplex: out.duplex = true; break;
        case OptionId::side: ok = pick(out.sides); break;
        // A malformed range raises no error at this point: it goes on with valid false.
        case OptionId::sheets: out.sheets = Given<SheetRange>{sheet_range(v), shown}; break;
        case OptionId::paper: ok = pick(out.paper); break;
        case OptionId::spacing: ok = pick(out.line_spacing); break;
        case OptionId::header: ok = pick(out.header_mode); break;
        case OptionId::lines: number(out.lines); break;
        case OptionId::columns: number(out.columns); break;
        case OptionId::tabs: number(out.tabs); break;
        // wrap and truncate write the same field, so the later of the two on the command line
        // wins.
        case OptionId::wrap: out.truncate = Given<bool>{false, shown}; break;
        case OptionId::truncate: out.truncate = Given<bool>{true, shown}; break;
        case OptionId::title: out.title = Given<std::string>{v, shown}; break;
        case OptionId::form_feeds: ok = pick(out.form_feeds); break;
        case OptionId::eof_1a: ok = pick(out.eof_1a); break;
        case OptionId::eof_ff: ok = pick(out.eof_ff); break;
        case OptionId::header_on_blank: ok = pick(out.header_on_blank); break;
        case OptionId::retries: number(out.retries); break;
        case OptionId::pause: ok = pick(out.pause); break;
        case OptionId::config: out.config = Given<std::string>{v, shown}; break;
        case OptionId::proof: out.proof_dir = Given<std::string>{v, shown}; break;
        case OptionId::signature: {
            const std::optional<int> size = engine::read_signature_size(v);
            if (!size) {
                error = shown + ": from 0 to " + std::to_string(engine::max_signature_sheets) +
                        " sheets (0: one booklet)";
                ok = false;
            }
            // The 0 stands in for a refused size just to fill the field; ok is false then and the
            // call fails below.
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
        case OptionId::count: out.count = true; break;
        case OptionId::quiet: out.quiet = true; break;
        case OptionId::help: out.help = true; break;
        case OptionId::version: out.version = true; break;
        }
        if (!ok) return false;
    }
    // Help and version need no FILE. This stands after the loop, so a word refused there, as in
    // "--help --side=left", is still an error.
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
    for (const OptionRow& s : table) {
        // Both beginnings are six characters wide, so the long names line up whether or not there
        // is a short letter.
        std::string left = s.short_name ? std::string("  -") + s.short_name + ", " : "      ";
        left += "--" + std::string(s.long_name);
        if (!s.value.empty()) left += "=" + std::string(s.value);
        // A name too long for the column has its help on the lines below.
        if (left.size() + 2 > 25) {
            text += left + "\n";
            left.assign(25, ' ');
        }
        // Two blanks at least part the name from its help: "--form-feeds=WHAT" fills 23 of the 25
        // columns and just fits, while "--signature=SHEETS" fills 24 and has gone on a line of its
        // own, leaving blanks here.
        left.resize(25, ' ');
        std::string_view help = s.help;
        // Writes one line for each piece of the help between line breaks. After the first piece
        // the left column is blank; without a further break, nl is npos, substr takes the rest and
        // the loop ends.
        for (;;) {
            const auto nl = help.find('\n');
            text += left + std::string(help.substr(0, nl)) + "\n";
            if (nl == std::string_view::npos) break;
            help.remove_prefix(nl + 1);
            left.assign(25, ' ');
        }
    }
    text +=
        "\nWith FILE -, the text comes from standard input. Settings come from foldrex's\n"
        "settings file, then from the options, held to the limits of foldrex's layout\n"
        "menus. Without --output and --port the output goes where the settings send\n"
        "it. A long option may be cut short while it names one option alone.\n\n"
        "Exit status:\n";
    // This list is kept by hand beside the ExitCode enum, so a new status needs a row here to
    // appear in the help.
    const std::pair<ExitCode, const char*> codes[] = {
        {ExitCode::printed, "printed"},
        {ExitCode::unreadable_document, "the document cannot be read"},
        {ExitCode::bad_option, "a bad option or value, or a value out of its limits"},
        {ExitCode::nothing_to_print, "the document is empty or has more pages than a booklet holds"},
        {ExitCode::output_failed, "an output file or the printer failed"},
    };
    for (const auto& [c, what] : codes) text += "  " + std::to_string(code(c)) + "  " + what + "\n";
    text +=
        "Stopped by a signal (Ctrl+C, SIGTERM, SIGHUP), it removes what it has half\n"
        "written and ends by that signal, so the shell sees 128 + its number.\n";
    return text;
}

namespace {

// What bash offers for the value of an option: its words, files, folders,
// or nothing for a number or a text.
std::string value_completion(const OptionRow& s) {
    // The words are joined with blanks and put between single quotes in the script, where compgen
    // splits them again, so a keyword must hold neither a blank nor a quote.
    std::string words;
    for (const ValueWord& w : value_words(s.id)) words += std::string(words.empty() ? "" : " ") + std::string(w.word);
    switch (s.id) {
    case OptionId::output:
    case OptionId::config: return "COMPREPLY=($(compgen -f -- \"$cur\"))";
    case OptionId::proof: return "COMPREPLY=($(compgen -d -- \"$cur\"))";
    // A port may also be a device or file path, so file names are offered next to LPT1 and LPT2.
    case OptionId::port: return "COMPREPLY=($(compgen -W '" + words + "' -- \"$cur\") $(compgen -f -- \"$cur\"))";
    default: break;
    }
    if (words.empty()) return "COMPREPLY=()";
    return "COMPREPLY=($(compgen -W '" + words + "' -- \"$cur\"))";
}

}  // namespace

std::string bash_completion() {
    std::string options;
    std::string cases;
    for (const OptionRow& s : table) {
        // An option with a value is offered with its "=" and gets a branch in the script's case.
        // One without has no branch, falls to the last one, which clears matched, and the script
        // goes on to complete option names or files.
        const bool valued = !s.value.empty();
        options += std::string(options.empty() ? "" : " ") + "--" + std::string(s.long_name) + (valued ? "=" : "");
        if (!valued) continue;
        std::string names = "--" + std::string(s.long_name);
        if (s.short_name) names += std::string("|-") + s.short_name;
        cases += "    " + names + ") " + value_completion(s) + " ;;\n";
    }
    // With "--side=f" bash usually hands over three words, "--side", "=" and "f": the option is
    // then two words back and the answer is "first". If the word comes whole, pre keeps "--side="
    // and is put back before each answer, or the completion would wipe it out. When one option
    // name ending in "=" is left, nospace lets the value be typed right after it.
    return "# bash completion for foldrex-print, made from its option table\n"
           "_foldrex_print() {\n"
           "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} option= pre= matched=1\n"
           "    # bash splits --name=value at the '=' unless it was told not to.\n"
           "    if [[ $cur == --*=* ]]; then option=${cur%%=*}; pre=$option=; cur=${cur#*=}\n"
           "    elif [[ $cur == = ]]; then option=$prev; cur=\n"
           "    elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then option=${COMP_WORDS[COMP_CWORD-2]}\n"
           "    elif [[ $prev == -* ]]; then option=$prev\n"
           "    fi\n"
           "    case $option in\n" +
           cases +
           "    *) matched= ;;\n"
           "    esac\n"
           "    if [[ $matched ]]; then\n"
           "        COMPREPLY=(\"${COMPREPLY[@]/#/$pre}\")\n"
           "        return\n"
           "    fi\n"
           "    if [[ $cur == -* ]]; then\n"
           "        COMPREPLY=($(compgen -W '" + options + "' -- \"$cur\"))\n"
           "        [[ ${#COMPREPLY[@]} == 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null\n"
           "        return\n"
           "    fi\n"
           "    COMPREPLY=($(compgen -f -- \"$cur\"))\n"
           "}\n"
           "complete -o filenames -F _foldrex_print foldrex-print\n";
}

}  // namespace batch
