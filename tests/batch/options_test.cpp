/*
 * Runs argument lists through the option parser and the request reader and compares each outcome,
 * flattened to one line of text, with an expected string. parsed() stops after parse_command_line
 * and so shows how spellings are taken apart; requested() passes the same kind of CommandLine on
 * to read_request and so shows how values are read. Both put a failure behind "error: ", which
 * lets one table mix good and bad command lines. The last test walks option_table and the exit
 * codes to hold the help text to them.
 */
#include "batch/options.h"

#include <gtest/gtest.h>

#include <sstream>

#include "batch/exit_code.h"

namespace {

using batch::OptionId;

// The parse as one line: "printer=pdf quiet | doc.txt", or "error: ...".
std::string parsed(std::vector<std::string> args) {
    batch::CommandLine line;
    std::string error;
    if (!batch::parse_command_line(args, line, error)) return "error: " + error;
    std::string out;
    // Options appear in the order the parser stored them, and operands only after the bar, so "doc
    // --duplex" still gives "duplex | doc".
    for (const auto& use : line.options) {
        // The name comes from the table by id, not from what was typed, so an abbreviation such as
        // "--dup" shows as "duplex".
        for (const auto& spec : batch::option_table)
            if (spec.id == use.id) out += std::string(spec.long_name);
        // An empty value prints like no value at all: "--title=" gives just "title".
        if (!use.value.empty()) out += "=" + use.value;
        out += " ";
    }
    out += "|";
    for (const auto& o : line.operands) out += " " + o;
    return out;
}

// Pins how arguments split. A short option that takes a value uses the rest of its argument, or
// the next argument if nothing is left: "-qdLPT2" is quiet, then port=LPT2. That next argument is
// taken even if it looks like an option, as in "--title -x". After "--" everything is an operand,
// and a lone "-" is one anywhere.
TEST(Options, GnuStyleSpellings) {
    struct Case {
        std::vector<std::string> args;
        std::string expected;
    };
    // A long name may be cut to any prefix that fits one option; otherwise the message lists the
    // candidates in full. An empty name, as in "--=pdf", is unknown rather than ambiguous.
    // Messages about a missing or unwanted value use the full long name, so "-o" is reported as
    // "--output" and "--dup=yes" as "--duplex=yes".
    const Case cases[] = {
        {{"--printer=pdf", "doc"}, "printer=pdf | doc"},
        {{"--printer", "pdf", "doc"}, "printer=pdf | doc"},
        {{"-Ppdf", "doc"}, "printer=pdf | doc"},
        {{"-P", "pdf", "doc"}, "printer=pdf | doc"},
        {{"-qPpdf", "doc"}, "quiet printer=pdf | doc"},
        {{"-qP", "pdf", "doc"}, "quiet printer=pdf | doc"},
        {{"-qdLPT2", "-o", "out/book", "doc"}, "quiet port=LPT2 output=out/book | doc"},
        {{"doc", "--duplex", "--sheets", "2-3"}, "duplex sheets=2-3 | doc"},
        {{"--title=", "doc"}, "title | doc"},
        {{"--title", "-x", "doc"}, "title=-x | doc"},
        {{"--", "-q", "-"}, "| -q -"},
        {{"-", "--wrap"}, "wrap | -"},
        {{"--lines"}, "error: --lines: needs a value (--lines=N)"},
        {{"doc", "-o"}, "error: --output: needs a value (--output=BASE)"},
        {{"--duplex=yes", "doc"}, "error: --duplex=yes: takes no value"},
        {{"--colour=red", "doc"}, "error: --colour: unknown option (see --help)"},
        {{"--count", "doc"}, "count | doc"},
        {{"-qx", "doc"}, "error: -x: unknown option (see --help)"},
        {{"--print=pdf", "--dup", "--spa=close", "doc"}, "printer=pdf duplex spacing=close | doc"},
        {{"--header-on=no", "--form", "use", "--eof-f=keep", "doc"},
         "header-on-blank=no form-feeds=use eof-ff=keep | doc"},
        {{"--co", "doc"}, "error: --co: ambiguous option: --columns, --config or --count"},
        {{"--p=pdf", "doc"},
         "error: --p: ambiguous option: --printer, --port, --paper, --pause or --proof"},
        {{"--head=none", "doc"}, "error: --head: ambiguous option: --header or --header-on-blank"},
        {{"--he=none", "doc"}, "error: --he: ambiguous option: --header, --header-on-blank or --help"},
        {{"--eof=end", "doc"}, "error: --eof: ambiguous option: --eof-1a or --eof-ff"},
        {{"--dup=yes", "doc"}, "error: --duplex=yes: takes no value"},
        {{"--printers=pdf", "doc"}, "error: --printers: unknown option (see --help)"},
        {{"--=pdf", "doc"}, "error: --: unknown option (see --help)"},
    };
    for (const Case& c : cases) {
        std::string args;
        for (const auto& a : c.args) args += a + " ";
        EXPECT_EQ(parsed(c.args), c.expected) << args;
    }
}

// The request as a line of its values, or "error: ...".
std::string requested(std::vector<std::string> args) {
    batch::CommandLine line;
    batch::Request r;
    std::string error;
    // The short circuit keeps read_request from running on a line that failed to parse, so error
    // holds the message of the step that stopped.
    if (!batch::parse_command_line(args, line, error) || !batch::read_request(line, r, error))
        return "error: " + error;
    std::ostringstream out;
    // Each field is tested before it is read, and an unset one prints nothing, so the expected
    // strings also prove which fields were left unset.
    if (r.printer) out << "printer " << int(r.printer->value) << " ";
    // Number and target are printed with no gap: LPT2 gives "1" with an empty target, a device
    // path gives "0/dev/usb/lp0".
    if (r.port) out << "port " << r.port->value.number << r.port->value.target << " ";
    if (r.sides) out << "sides " << int(r.sides->value) << " ";
    if (r.sheets) {
        const batch::SheetRange& s = r.sheets->value;
        // The valid flag has to be shown because the numbers alone can't tell an open end from a
        // bad one: "3-" gives a valid 3-0, while "2-0" gives an invalid 2-0.
        out << "sheets " << (s.valid ? "" : "invalid ") << s.first << "-" << s.last << " ";
    }
    if (r.paper) out << "paper " << r.paper->value << " ";
    if (r.line_spacing) out << "spacing " << r.line_spacing->value << " ";
    if (r.header_mode) out << "header " << r.header_mode->value << " ";
    if (r.lines) out << "lines " << r.lines->value << " (" << r.lines->shown << ") ";
    if (r.truncate) out << "truncate " << r.truncate->value << " ";
    // The first pair fixes the element type and the others convert to it, so a field can join this
    // list only if it has the same type as form_feeds.
    for (auto [name, field] : {std::pair{"form-feeds", &r.form_feeds}, {"eof-1a", &r.eof_1a},
                               {"eof-ff", &r.eof_ff}, {"header-on-blank", &r.header_on_blank},
                               {"pause", &r.pause}})
        if (*field) out << name << " " << (*field)->value << " ";
    if (r.retries) out << "retries " << r.retries->value << " ";
    if (r.count) out << "count ";
    if (r.duplex) out << "duplex ";
    if (r.signature) out << "signature " << r.signature->value << " ";
    if (r.creep) out << "creep " << r.creep->value << " ";
    if (r.fold_marks) out << "fold-marks ";
    // Printed even when empty, which is why "--help" alone, accepted without a FILE, expects "file
    // " with its trailing space.
    out << "file " << r.file;
    return out.str();
}

// Names match in any case, as "EPSON24" and "lpt2" show. An exact long name wins over longer ones,
// so "--header" is accepted although "--header-on-blank" begins with it. "--wrap" and "--truncate"
// set one field, and the later one counts.
TEST(Options, ValuesAreReadAndBadOnesNamed) {
    struct Case {
        std::vector<std::string> args;
        std::string expected;
    };
    // Not every bad value is an error here: a malformed sheet range is only marked invalid, and
    // "--retries=x" comes through as the lowest int. Signature and creep are checked at once: 126
    // and 1.01 lie just past their limits, while "1e-1" and "0.1mm" fail on their form although
    // they start with a number.
    const Case cases[] = {
        {{"-P", "EPSON24", "f"}, "printer 3 file f"},
        {{"--printer=pdf", "f"}, "printer 4 file f"},
        {{"-d", "lpt2", "f"}, "port 1 file f"},
        {{"-d", "/dev/usb/lp0", "f"}, "port 0/dev/usb/lp0 file f"},
        {{"-d", "|lp -d office", "f"}, "port 0|lp -d office file f"},
        {{"--sheets=3-", "f"}, "sheets 3-0 file f"},
        {{"--sheets=-4", "f"}, "sheets 1-4 file f"},
        {{"--sheets=0", "f"}, "sheets 0-0 file f"},
        {{"--sheets=x", "f"}, "sheets invalid 1-1 file f"},
        {{"--sheets=-", "f"}, "sheets invalid 1-0 file f"},
        {{"--sheets=2-0", "f"}, "sheets invalid 2-0 file f"},
        {{"--form-feeds=ignore", "--eof-1a=keep", "--eof-ff=space", "--header-on-blank=yes",
          "--pause=YES", "--retries=9", "f"},
         "form-feeds 0 eof-1a 0 eof-ff 1 header-on-blank 1 pause 1 retries 9 file f"},
        {{"--form-feeds=use", "--eof-1a=end", "--eof-ff=end", "--header-on-blank=no", "--pause=no", "f"},
         "form-feeds 1 eof-1a 1 eof-ff -1 header-on-blank 0 pause 0 file f"},
        {{"--eof-ff=keep", "--retries=x", "--count", "-", }, "eof-ff 0 retries -2147483648 count file -"},
        {{"--form-feeds=skip", "f"}, "error: --form-feeds=skip: use or ignore"},
        {{"--eof-1a=yes", "f"}, "error: --eof-1a=yes: end or keep"},
        {{"--eof-ff=no", "f"}, "error: --eof-ff=no: end, keep or space"},
        {{"--header-on-blank=1", "f"}, "error: --header-on-blank=1: yes or no"},
        {{"--pause=sometimes", "f"}, "error: --pause=sometimes: yes or no"},
        {{"--side=second", "--sheets=4", "f"}, "sides 2 sheets 4-4 file f"},
        {{"--sheets=2-5", "--duplex", "f"}, "sheets 2-5 duplex file f"},
        {{"--paper=Letter", "--spacing=close", "--header=footer", "f"},
         "paper 1 spacing 0 header 2 file f"},
        {{"--header=none", "--lines", "60", "f"}, "header 0 lines 60 (--lines=60) file f"},
        {{"--truncate", "--wrap", "f"}, "truncate 0 file f"},
        {{"--wrap", "--truncate", "f"}, "truncate 1 file f"},
        {{"--printer=hp", "f"}, "error: --printer=hp: laserjet, deskjet, epson9, epson24 or pdf"},
        {{"--port=LPT3", "f"}, "error: --port=LPT3: LPT1 or LPT2"},
        {{"--port=", "f"}, "error: --port=: LPT1 or LPT2"},
        {{"--side=back", "f"}, "error: --side=back: both, first or second"},
        {{"--paper=a5", "f"}, "error: --paper=a5: a4 or letter"},
        {{"--spacing=double", "f"}, "error: --spacing=double: wide or close"},
        {{"--header=top", "f"}, "error: --header=top: header, footer or none"},
        {{"--signature=8", "--creep=0.15", "--fold-marks", "f"},
         "signature 8 creep 0.15 fold-marks file f"},
        {{"--signature", "0", "--creep=1", "f"}, "signature 0 creep 1 file f"},
        {{"--creep=.25", "f"}, "creep 0.25 file f"},
        {{"--signature=126", "f"}, "error: --signature=126: from 0 to 125 sheets (0: one booklet)"},
        {{"--signature=-1", "f"}, "error: --signature=-1: from 0 to 125 sheets (0: one booklet)"},
        {{"--signature=two", "f"}, "error: --signature=two: from 0 to 125 sheets (0: one booklet)"},
        {{"--creep=1.01", "f"}, "error: --creep=1.01: from 0 to 1 (millimetres a sheet)"},
        {{"--creep=-0.1", "f"}, "error: --creep=-0.1: from 0 to 1 (millimetres a sheet)"},
        {{"--creep=1e-1", "f"}, "error: --creep=1e-1: from 0 to 1 (millimetres a sheet)"},
        {{"--creep=0.1mm", "f"}, "error: --creep=0.1mm: from 0 to 1 (millimetres a sheet)"},
        {{"--creep=", "f"}, "error: --creep=: from 0 to 1 (millimetres a sheet)"},
        {{"-o", "", "f"}, "error: --output=: needs a base name"},
        {{}, "error: no FILE to print (see --help)"},
        {{"-q"}, "error: no FILE to print (see --help)"},
        {{"a", "b"}, "error: b: one FILE only (see --help)"},
        {{"--help"}, "file "},
    };
    for (const Case& c : cases) {
        std::string args;
        for (const auto& a : c.args) args += a + " ";
        EXPECT_EQ(requested(c.args), c.expected) << args;
    }
}

TEST(Options, HelpListsEveryOptionAndExitCodeWithinEightyColumns) {
    const std::string help = batch::help_text();
    for (const auto& spec : batch::option_table) {
        std::string name = "--" + std::string(spec.long_name);
        if (!spec.value.empty()) name += "=" + std::string(spec.value);
        EXPECT_NE(help.find(name), std::string::npos) << name;
        if (spec.short_name) {
            // The short form must stand directly before the long one, as in "-P, --printer=" and
            // so on.
            EXPECT_NE(help.find(std::string("-") + spec.short_name + ", " + name),
                      std::string::npos);
        }
    }
    // The line break and the spaces around the number keep code 1 from matching inside 10 or in
    // running text. The loop ends at output_failed, so a code above it would not be looked for.
    for (int code = 0; code <= batch::code(batch::ExitCode::output_failed); ++code)
        EXPECT_NE(help.find("\n  " + std::to_string(code) + "  "), std::string::npos) << code;
    std::istringstream lines(help);
    // Length is counted in bytes, so a multi-byte character would use up more than one of the 80.
    for (std::string l; std::getline(lines, l);) EXPECT_LE(l.size(), 80u) << l;
}

}  // namespace
