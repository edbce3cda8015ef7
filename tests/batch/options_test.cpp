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
    for (const auto& use : line.options) {
        for (const auto& spec : batch::option_table)
            if (spec.id == use.id) out += std::string(spec.long_name);
        if (!use.value.empty()) out += "=" + use.value;
        out += " ";
    }
    out += "|";
    for (const auto& o : line.operands) out += " " + o;
    return out;
}

TEST(Options, GnuStyleSpellings) {
    struct Case {
        std::vector<std::string> args;
        std::string expected;
    };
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
        {{"-qx", "doc"}, "error: -x: unknown option (see --help)"},
        {{"--print=pdf", "doc"}, "error: --print: unknown option (see --help)"},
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
    if (!batch::parse_command_line(args, line, error) || !batch::read_request(line, r, error))
        return "error: " + error;
    std::ostringstream out;
    if (r.printer) out << "printer " << int(r.printer->value) << " ";
    if (r.port) out << "port " << r.port->value << " ";
    if (r.sides) out << "sides " << int(r.sides->value) << " ";
    if (r.sheets) out << "sheets " << r.sheets->value.first << "-" << r.sheets->value.last << " ";
    if (r.paper) out << "paper " << r.paper->value << " ";
    if (r.line_spacing) out << "spacing " << r.line_spacing->value << " ";
    if (r.header_mode) out << "header " << r.header_mode->value << " ";
    if (r.lines) out << "lines " << r.lines->value << " (" << r.lines->shown << ") ";
    if (r.truncate) out << "truncate " << r.truncate->value << " ";
    if (r.duplex) out << "duplex ";
    if (r.signature) out << "signature " << r.signature->value << " ";
    if (r.creep) out << "creep " << r.creep->value << " ";
    if (r.fold_marks) out << "fold-marks ";
    out << "file " << r.file;
    return out.str();
}

TEST(Options, ValuesAreReadAndBadOnesNamed) {
    struct Case {
        std::vector<std::string> args;
        std::string expected;
    };
    const Case cases[] = {
        {{"-P", "EPSON24", "f"}, "printer 3 file f"},
        {{"--printer=pdf", "f"}, "printer 4 file f"},
        {{"-d", "lpt2", "f"}, "port 1 file f"},
        {{"--side=second", "--sheets=4", "f"}, "sides 2 sheets 4-4 file f"},
        {{"--sheets=2-5", "--duplex", "f"}, "sheets 2-5 duplex file f"},
        {{"--paper=Letter", "--spacing=close", "--header=footer", "f"},
         "paper 1 spacing 0 header 2 file f"},
        {{"--header=none", "--lines", "60", "f"}, "header 0 lines 60 (--lines=60) file f"},
        {{"--truncate", "--wrap", "f"}, "truncate 0 file f"},
        {{"--wrap", "--truncate", "f"}, "truncate 1 file f"},
        {{"--printer=hp", "f"}, "error: --printer=hp: laserjet, deskjet, epson9, epson24 or pdf"},
        {{"--port=COM1", "f"}, "error: --port=COM1: LPT1 or LPT2"},
        {{"--side=back", "f"}, "error: --side=back: both, first or second"},
        {{"--paper=a5", "f"}, "error: --paper=a5: a4 or letter"},
        {{"--spacing=double", "f"}, "error: --spacing=double: wide or close"},
        {{"--header=top", "f"}, "error: --header=top: header, footer or none"},
        {{"--lines=5x", "f"}, "error: --lines=5x: not a whole number"},
        {{"--columns=", "f"}, "error: --columns=: not a whole number"},
        {{"--tabs=-", "f"}, "error: --tabs=-: not a whole number"},
        {{"--sheets=0", "f"}, "error: --sheets=0: a sheet number or two with a dash between (3 or 2-5)"},
        {{"--sheets=3-", "f"}, "error: --sheets=3-: a sheet number or two with a dash between (3 or 2-5)"},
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
            EXPECT_NE(help.find(std::string("-") + spec.short_name + ", " + name),
                      std::string::npos);
        }
    }
    for (int code = 0; code <= batch::code(batch::ExitCode::output_failed); ++code)
        EXPECT_NE(help.find("\n  " + std::to_string(code) + "  "), std::string::npos) << code;
    std::istringstream lines(help);
    for (std::string l; std::getline(lines, l);) EXPECT_LE(l.size(), 80u) << l;
}

}  // namespace
