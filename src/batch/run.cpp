#include "batch/run.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "batch/exit_code.h"
#include "batch/layout_options.h"
#include "batch/options.h"
#include "batch/progress.h"
#include "engine/channel.h"
#include "engine/compose.h"
#include "engine/document.h"
#include "engine/geometry.h"
#include "engine/imposition.h"
#include "engine/job.h"
#include "engine/port_setup.h"
#include "engine/operator.h"
#include "engine/print_run.h"
#include "engine/printers.h"
#include "engine/settings.h"
#include "pdf/job_sides.h"
#include "pdf/proof.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/output_file.h"
#include "platform/printer.h"
#include "platform/text_file.h"

namespace batch {

namespace {

// Where the printer data goes.
struct Destination {
    bool files = false;
    std::string base;  // host path of the files without their type
    engine::OutputPort port = engine::OutputPort::lpt1;

    // The platform's printer number of the port.
    int printer() const { return port == engine::OutputPort::lpt2 ? 1 : 0; }
    std::string port_name() const { return port == engine::OutputPort::lpt2 ? "LPT2" : "LPT1"; }
};

struct Run {
    const Host& host;
    Request request;
    // The run's own print job: settings, document, selection, pages.
    engine::Job job;
    const engine::PrinterRow* printer = &engine::printer_row(engine::Printer::laserjet);
    Destination to;
    // What stands behind the port, and whether the run is one duplex job
    // (--duplex, or a port whose printer turns the sheets).
    engine::PortSetup port_setup;
    bool duplex = false;
    ProgressLine progress;
    Progress state;
    // The last message the engine gave, the host's reason when a file
    // refused bytes, and whether the port timed out.
    std::string engine_message;
    std::string write_error;
    bool timed_out = false;
    // The first failure: its exit code and its line.
    ExitCode code = ExitCode::printed;
    std::string failure;
    int proofs_made = 0;
    // The side being made, as the operator was last told.
    engine::Side side = engine::Side::first;
    int sheet = 0;
    // What the port had been offered before the run.
    std::uint64_t offers_before = 0;

    explicit Run(const Host& h) : host(h) {}

    bool fail(ExitCode c, std::string line) {
        if (code == ExitCode::printed) {
            code = c;
            failure = std::move(line);
        }
        return false;
    }

    void say(std::string_view line) {
        progress.clear();
        host.write_error("foldrex-print: " + std::string(line) + "\n");
    }

    // Once the run has failed its output takes no more bytes.
    bool failed() const { return code != ExitCode::printed; }
};

// --- settings ----------------------------------------------------------------

bool load_settings_file(Run& r) {
    engine::ConfigFile& config = r.job.config;
    if (r.request.config) {
        engine::set_config_path(config, r.request.config->value);
        if (!engine::config_file_exists(config))
            return r.fail(ExitCode::bad_option,
                          r.request.config->shown + ": Can't find FOLDREX.CFG");
        const engine::ConfigResult result = engine::load_settings(r.job);
        if (result != engine::ConfigResult::done)
            return r.fail(ExitCode::bad_option, r.request.config->shown + ": " +
                                                    std::string(engine::config_message(result)));
        return true;
    }
    engine::set_config_folder(config, r.host.program_folder);
    if (!engine::config_file_exists(config)) {
        engine::apply_default_settings(r.job);
        return true;
    }
    // As foldrex does at its start: a damaged file leaves the defaults.
    const engine::ConfigResult result = engine::load_settings(r.job);
    if (result != engine::ConfigResult::done)
        r.say(engine::config_path(config) + ": " + std::string(engine::config_message(result)) +
              "; the defaults are used");
    return true;
}

bool apply_options(Run& r) {
    std::string error;
    return apply_layout_options(r.request, r.job, error) || r.fail(ExitCode::bad_option, error);
}

// A dot in the last part of the name is a file type, which foldrex-print
// adds itself.
bool has_file_type(std::string_view name) {
    const auto slash = name.find_last_of('/');
    const auto base = slash == std::string_view::npos ? name : name.substr(slash + 1);
    return base.find('.') != std::string_view::npos;
}

bool choose_destination(Run& r) {
    const Request& q = r.request;
    const engine::Settings& settings = r.job.settings;
    r.printer = q.printer ? &engine::printer_row(q.printer->value)
                          : &engine::settings_printer(settings.geometry);
    if (q.duplex && !r.printer->duplex)
        return r.fail(ExitCode::bad_option, "--duplex: the Epson printers print one side at a time");
    if (q.duplex && q.sides && q.sides->value != SideChoice::both)
        return r.fail(ExitCode::bad_option, q.sides->shown + ": --duplex prints both sides");
    if (q.output_base && q.port)
        return r.fail(ExitCode::bad_option, q.output_base->shown + " and " + q.port->shown +
                                                ": files or a port, not both");
    if (q.output_base) {
        if (has_file_type(q.output_base->value))
            return r.fail(ExitCode::bad_option,
                          q.output_base->shown + ": The file type should not be entered");
        r.to = {true, q.output_base->value};
    } else if (q.port) {
        r.to = {false, "", q.port->value ? engine::OutputPort::lpt2 : engine::OutputPort::lpt1};
    } else if (engine::output_to_files(settings)) {
        // The settings' name is a DOS name, found as foldrex finds it.
        const std::string name = settings.output_file_name;
        std::string host;
        if (name.empty())
            return r.fail(ExitCode::bad_option,
                          "the settings send the output to files but name none (give --output)");
        if (platform::dos::host_path(name, host, platform::dos::Resolve::parent_exists) != 0)
            return r.fail(ExitCode::output_failed, name + ": the folder of the output files is missing");
        r.to = {true, host};
    } else {
        r.to = {false, "", settings.output_port};
    }
    (void)engine::set_output_port(r.job, r.to.files ? engine::OutputPort::files : r.to.port);

    engine::SheetSelection& sel = r.job.selection;
    const SideChoice sides = q.sides ? q.sides->value : SideChoice::both;
    sel.print_first_side = sides != SideChoice::second;
    sel.print_second_side = sides != SideChoice::first;
    if (!r.to.files) {
        std::string message;
        if (!engine::read_port_setup(r.to.port, r.port_setup, message))
            return r.fail(ExitCode::bad_option, message);
    }
    r.duplex = q.duplex || engine::prints_duplex(sel, r.port_setup);
    if (!r.to.files && !r.duplex && sides == SideChoice::both && !r.host.input_is_terminal)
        return r.fail(ExitCode::bad_option,
                      r.to.port_name() +
                          ": both sides need the stack turned in between, and standard input "
                          "is no terminal to wait at (give --duplex or --side)");
    return true;
}

// --- the document ------------------------------------------------------------

std::string open_failure(const std::string& file) {
    platform::TextFile probe;
    platform::CharsetDecision decision;
    switch (probe.open(file, decision)) {
    case platform::OpenStatus::not_found: return "No such file or directory";
    case platform::OpenStatus::not_a_file: return "not a plain file";
    case platform::OpenStatus::no_access: return "Permission denied";
    default: return "Can't find source file";
    }
}

bool read_document(Run& r) {
    const std::string& file = r.request.file;
    engine::Document& document = r.job.document;
    engine::close_document(document);
    engine::invalidate_analysis(document);
    // The engine names documents in code page 437, as foldrex's operator
    // types them, and finds the host's UTF-8 name from that; the title's /f
    // shows it so.
    document.name = platform::host_name_to_cp437(file);
    switch (engine::open_document_text(r.job)) {
    case engine::DocumentOpen::opened: break;
    case engine::DocumentOpen::cancelled: return r.fail(ExitCode::output_failed, "interrupted");
    case engine::DocumentOpen::refused:
        return r.fail(ExitCode::unreadable_document, file + ": " + open_failure(file));
    }
    if (engine::analyse_document(r.job) < 0)
        return r.fail(ExitCode::nothing_to_print, file + ": " + r.engine_message);
    if (document.analysis.page_count <= 0)
        return r.fail(ExitCode::nothing_to_print, file + ": no text to print");
    if (const auto& sheets = r.request.sheets) {
        const int count = document.analysis.sheet_count;
        const SheetRange& s = sheets->value;
        if (s.last < s.first)
            return r.fail(ExitCode::bad_option, sheets->shown + ": the last sheet comes before the first");
        if (s.last > count)
            return r.fail(ExitCode::bad_option,
                          sheets->shown + ": from 1 to " + std::to_string(count) + " (the booklet has " +
                              std::to_string(count) + (count == 1 ? " sheet)" : " sheets)"));
        (void)engine::select_sheets(r.job, static_cast<std::int16_t>(s.first - 1),
                                    static_cast<std::int16_t>(s.last - 1));
    }
    engine::expand_title(r.job);
    return true;
}

// --- sheet sides -------------------------------------------------------------

pdf::SheetGrid sheet_grid(const Run& r) { return pdf::printer_grid(*r.printer, r.job.settings.geometry); }

pdf::SideCells composed_cells(const Run& r) { return pdf::composed_cells(r.job, *r.printer); }

// The proof of the order-th side made (1-based): "003-sheet002-second.png",
// so that the names sort in printing order.
std::string proof_name(int order, engine::Side side, int sheet) {
    char name[48];
    std::snprintf(name, sizeof name, "%03d-sheet%03d-%s.png", order, sheet + 1,
                  side == engine::Side::first ? "first" : "second");
    return name;
}

// The proof of the side just composed.
bool write_proof(Run& r) {
    const std::string path =
        r.request.proof_dir->value + "/" + proof_name(++r.proofs_made, r.side, r.sheet);
    platform::OutputFile file;
    std::string error;
    if (!file.open(path)) return r.fail(ExitCode::output_failed, path + ": " + file.error());
    bool written = pdf::write_proof(
        sheet_grid(r), composed_cells(r),
        [&](const std::uint8_t* data, std::size_t size) { return file.write(data, size); }, error);
    if (!written) return r.fail(ExitCode::output_failed, path + ": " + (file.error().empty() ? error : file.error()));
    if (!file.commit()) return r.fail(ExitCode::output_failed, path + ": " + file.error());
    return true;
}

// Why the bytes stopped: a signal, the port's time-out, the host's reason
// for a file, or what the engine said (a failed spooler's words included).
bool output_failure(Run& r, const std::string& where) {
    const int retries = r.job.settings.printer_retries;
    if (r.host.interrupted()) return r.fail(ExitCode::output_failed, "interrupted");
    if (r.timed_out)
        return r.fail(ExitCode::output_failed,
                      where + ": Printer timeout, " + std::to_string(retries) +
                          (retries == 1 ? " try" : " tries"));
    if (!r.write_error.empty()) return r.fail(ExitCode::output_failed, where + ": " + r.write_error);
    return r.fail(ExitCode::output_failed,
                  where + ": " + (r.engine_message.empty() ? "output failed" : r.engine_message));
}

// The operator is asked on the terminal; false when there is none or it
// says stop (the failure is noted then).
bool wait_for_enter(Run& r, const std::string& prompt, const std::string& stopped) {
    r.say(prompt + " Press Enter when ready, or Ctrl+D to stop.");
    std::string line;
    if (r.host.input_is_terminal && r.host.read_line(line) && !r.host.interrupted()) return true;
    return r.fail(ExitCode::output_failed, r.host.interrupted() ? "interrupted" : stopped);
}

// The progress line names the side being made.
void show_side(Run& r, engine::Side side, int sheet) {
    r.side = side;
    r.sheet = sheet;
    r.state.sheet = sheet + 1;
    r.state.second_side = side == engine::Side::second;
    r.progress.update(r.state);
}

// Whether the sides are drawn as PDF: the PDF printer, or a port that
// takes PDF.
bool draws_pdf(const Run& r) {
    return !r.printer->driver.side || r.port_setup.format == engine::PortFormat::pdf;
}

// One planned job through the engine's print loop, into file or to the port.
bool print_one_job(Run& r, const engine::PlannedJob& planned, platform::OutputFile* file,
                   const std::string& where) {
    pdf::WriteBytes sink;
    if (file)
        sink = [&r, file](const std::uint8_t* bytes, std::size_t n) {
            // A failed run's output takes no more bytes.
            if (r.failed()) return false;
            r.state.bytes += n;
            r.progress.update(r.state);
            if (file->write(bytes, n)) return true;
            r.write_error = file->error();
            return false;
        };
    // On a port the PDF's bytes go through the job's channel.
    const pdf::PdfSides pdf_sides(*r.printer, r.request.file, sink);
    const bool pdf = draws_pdf(r);
    const engine::SideDriver& driver = pdf ? pdf_sides.driver() : r.printer->driver;
    if (file && !pdf) r.job.channel.file_sink = sink;
    // Each side's proof before its bytes, and the count after them.
    engine::SideDriver made = driver;
    made.side = [&r, &driver](engine::Job& job) {
        if (r.host.interrupted()) return -1;
        if (r.request.proof_dir && !write_proof(r)) return -1;
        if (driver.side(job) < 0) return -1;
        ++r.state.done;
        r.progress.update(r.state);
        return 1;
    };
    const engine::JobEnd end = engine::print_job(r.job, planned, made, r.duplex);
    r.job.channel.file_sink = {};
    switch (end) {
    case engine::JobEnd::printed: return true;
    case engine::JobEnd::unreadable:
        return r.fail(ExitCode::unreadable_document, r.request.file + ": cannot be read");
    case engine::JobEnd::stopped: break;
    }
    return r.failed() ? false : output_failure(r, where);
}

// The type of a job's file: foldrex's .one and .two (with .pdf after them
// for PDF), or one file for a duplex job.
std::string file_suffix(const Run& r, const engine::PlannedJob& planned) {
    const bool pdf = draws_pdf(r);
    if (planned.file_type.empty()) return pdf ? ".pdf" : ".pcl";
    return std::string(planned.file_type) + (pdf ? ".pdf" : "");
}

bool print_jobs(Run& r) {
    const std::vector<engine::PlannedJob> jobs = engine::plan_print(r.job, r.duplex);
    r.state.sheets = r.job.document.analysis.sheet_count;
    for (const engine::PlannedJob& planned : jobs)
        r.state.total += static_cast<int>(planned.sides.size());
    r.progress = ProgressLine(r.host.error_is_terminal && !r.request.quiet, r.host.error_columns,
                              r.host.write_error);
    if (!r.to.files) r.offers_before = platform::printer_offers(r.to.printer());

    if (r.request.proof_dir) {
        std::string error;
        if (!platform::make_folder(r.request.proof_dir->value, error))
            return r.fail(ExitCode::output_failed, r.request.proof_dir->value + ": " + error);
    }
    std::vector<std::unique_ptr<platform::OutputFile>> files;
    for (const engine::PlannedJob& planned : jobs) {
        platform::OutputFile* file = nullptr;
        std::string where = r.to.port_name();
        if (r.to.files) {
            where = r.to.base + file_suffix(r, planned);
            files.push_back(std::make_unique<platform::OutputFile>());
            file = files.back().get();
            if (!file->open(where)) return r.fail(ExitCode::output_failed, where + ": " + file->error());
        } else if (!r.job.op.ready_for_side(planned.prompt)) {
            return false;
        }
        r.engine_message.clear();
        if (!planned.sides.empty()) show_side(r, planned.sides.front().side, planned.sides.front().sheet);
        if (!print_one_job(r, planned, file, where)) return false;
    }
    // Every file gets its name only when all of them are whole.
    for (auto& file : files)
        if (!file->commit()) return r.fail(ExitCode::output_failed, file->path() + ": " + file->error());
    r.progress.clear();
    return true;
}

void install_operator(Run& r) {
    engine::Operator& op = r.job.op;
    op.show_error = [&r](std::string_view message) { r.engine_message = std::string(message); };
    op.keep_printing = [&r] {
        // Asked every few thousand bytes into a file and every few dozen to
        // a port: the progress line too. A port counts what it was offered;
        // files count in their sinks.
        if (!r.to.files) r.state.bytes = platform::printer_offers(r.to.printer()) - r.offers_before;
        r.progress.update(r.state);
        return !r.host.interrupted();
    };
    op.retry_printer = [&r] {
        r.timed_out = true;
        return false;
    };
    // The stack is turned by hand between the two jobs of the sides; the
    // other prompts need nobody.
    op.ready_for_side = [&r](engine::SidePrompt prompt) {
        return prompt != engine::SidePrompt::turn_stack ||
               wait_for_enter(r, engine::turn_stack_text(*r.printer),
                              "stopped before the second side");
    };
    op.printing_sheet = [&r](engine::Side side, int sheet) { show_side(r, side, sheet); };
    // With pausing on, a port's operator feeds each further sheet by hand,
    // when there is a terminal to wait at.
    op.pause_before_sheet = [&r](engine::Side, int sheet) {
        if (!r.host.input_is_terminal) return true;
        const std::string number = std::to_string(sheet + 1);
        return wait_for_enter(r, "Sheet " + number + " next.", "stopped before sheet " + number);
    };
}

}  // namespace

int run(std::span<const std::string> args, const Host& host) {
    Run r(host);
    CommandLine line;
    std::string error;
    if (!parse_command_line(args, line, error) || !read_request(line, r.request, error)) {
        r.say(error);
        return code(ExitCode::bad_option);
    }
    if (r.request.help) {
        host.write_output(help_text());
        return code(ExitCode::printed);
    }
    if (r.request.version) {
        host.write_output(std::string("foldrex-print ") + engine::version + "\n");
        return code(ExitCode::printed);
    }
    install_operator(r);
    const bool done = load_settings_file(r) && apply_options(r) && choose_destination(r) &&
                      read_document(r) && print_jobs(r);
    engine::close_document(r.job.document);
    if (!done) {
        r.say(r.failure);
        return code(r.code);
    }
    return code(ExitCode::printed);
}

}  // namespace batch
