#include "batch/run.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "batch/exit_code.h"
#include "batch/layout_options.h"
#include "batch/options.h"
#include "batch/progress.h"
#include "batch/proof_set.h"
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
#include "engine/signature.h"
#include "pdf/fold.h"
#include "pdf/job_sides.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/environment.h"
#include "platform/output_file.h"
#include "platform/printer.h"
#include "platform/spool_input.h"
#include "platform/text_file.h"

namespace batch {

namespace {

// Where the printer data goes.
struct Destination {
    bool files = false;
    bool stream = false;  // the one file is standard output
    std::string base;     // host path of the files without their type
    engine::OutputPort port = engine::OutputPort::lpt1;
    std::string target;   // what -d gave in place of the port's mapping

    // The platform's printer number of the port.
    int printer() const { return port == engine::OutputPort::lpt2 ? 1 : 0; }
    std::string port_name() const {
        if (!target.empty()) return target;
        return port == engine::OutputPort::lpt2 ? "LPT2" : "LPT1";
    }
};

// The document as it is opened, and as messages name it.
struct Document {
    std::string path;
    std::string shown;
    platform::SpooledInput input;  // the copy of standard input, for FILE -
};

struct Run {
    const Host& host;
    Request request;
    Document document;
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
    std::unique_ptr<ProofSet> proofs;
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
        host.write_error(host.message_prefix + std::string(line) + "\n");
    }

    // Once the run has failed its output takes no more bytes.
    bool failed() const { return code != ExitCode::printed; }
};

// --- settings ----------------------------------------------------------------

bool load_settings_file(Run& run) {
    if (run.request.default_settings) {
        engine::apply_default_settings(run.job);
        return true;
    }
    engine::ConfigFile& config = run.job.config;
    if (run.request.config) {
        engine::set_config_path(config, run.request.config->value);
        if (!engine::config_file_exists(config))
            return run.fail(ExitCode::bad_option,
                          run.request.config->shown + ": Can't find FOLDREX.CFG");
        // Named on purpose, a file that does not hold settings is one error,
        // not foldrex's start-up warning.
        const engine::ConfigResult result = engine::load_settings(run.job);
        if (result == engine::ConfigResult::cannot_open)
            return run.fail(ExitCode::bad_option, run.request.config->shown + ": " +
                                                    std::string(engine::config_message(result)));
        if (result != engine::ConfigResult::done)
            return run.fail(ExitCode::bad_option,
                          run.request.config->shown + ": not a foldrex settings file");
        return true;
    }
    engine::set_config_folder(config, run.host.program_folder);
    if (!engine::config_file_exists(config)) {
        engine::apply_default_settings(run.job);
        return true;
    }
    // As foldrex does at its start: a damaged file leaves the defaults.
    const engine::ConfigResult result = engine::load_settings(run.job);
    if (result != engine::ConfigResult::done)
        run.say(engine::config_path(config) + ": " + std::string(engine::config_message(result)) +
              "; the defaults are used");
    return true;
}

bool apply_options(Run& run) {
    std::string error;
    return apply_layout_options(run.request, run.job, error) || run.fail(ExitCode::bad_option, error);
}

// A dot in the last part of the name is a file type, which foldrex-print
// adds itself.
bool has_file_type(std::string_view name) {
    const auto slash = name.find_last_of('/');
    const auto base = slash == std::string_view::npos ? name : name.substr(slash + 1);
    return base.find('.') != std::string_view::npos;
}

// The printer data of a run on standard output: one file, so both sides in
// one job or one side alone, and never onto the terminal.
bool check_stream(Run& run) {
    const Request& q = run.request;
    const SideChoice sides = q.sides ? q.sides->value : SideChoice::both;
    if (!q.duplex && sides == SideChoice::both)
        return run.fail(ExitCode::bad_option,
                      q.output_base->shown +
                          ": standard output takes one file, and the sides make two (give "
                          "--duplex or --side)");
    if (run.host.output_is_terminal && !q.count)
        return run.fail(ExitCode::bad_option, q.output_base->shown +
                                                ": standard output is a terminal (redirect it to "
                                                "a file or a pipe)");
    return true;
}

bool choose_destination(Run& run) {
    const Request& q = run.request;
    const engine::Settings& settings = run.job.settings;
    run.printer = q.printer ? &engine::printer_row(q.printer->value)
                          : &engine::settings_printer(settings.geometry);
    if (q.duplex && !run.printer->duplex)
        return run.fail(ExitCode::bad_option, "--duplex: the Epson printers print one side at a time");
    if (q.duplex && q.sides && q.sides->value != SideChoice::both)
        return run.fail(ExitCode::bad_option, q.sides->shown + ": --duplex prints both sides");
    if (q.output_base && q.port)
        return run.fail(ExitCode::bad_option, q.output_base->shown + " and " + q.port->shown +
                                                ": files or a port, not both");
    platform::set_port_target(0, "");
    platform::set_port_target(1, "");
    if (q.output_base && q.output_base->value == "-") {
        if (!check_stream(run)) return false;
        run.to = {true, true, "-", engine::OutputPort::lpt1, ""};
    } else if (q.output_base) {
        if (has_file_type(q.output_base->value))
            return run.fail(ExitCode::bad_option,
                          q.output_base->shown + ": The file type should not be entered");
        run.to = {true, false, q.output_base->value, engine::OutputPort::lpt1, ""};
    } else if (q.port) {
        const PortChoice& p = q.port->value;
        run.to = {false, false, "", p.number ? engine::OutputPort::lpt2 : engine::OutputPort::lpt1,
                p.target};
        // A path or command given stands in for LPT1's mapping.
        platform::set_port_target(p.number, p.target);
    } else if (engine::output_to_files(settings)) {
        // The settings' name is a DOS name, found as foldrex finds it.
        const std::string name = settings.output_file_name;
        std::string host;
        if (name.empty())
            return run.fail(ExitCode::bad_option,
                          "the settings send the output to files but name none (give --output)");
        if (platform::dos::host_path(name, host, platform::dos::Resolve::parent_exists) != 0)
            return run.fail(ExitCode::output_failed, name + ": the folder of the output files is missing");
        run.to = {true, false, host, engine::OutputPort::lpt1, ""};
    } else {
        run.to = {false, false, "", settings.output_port, ""};
    }
    (void)engine::set_output_port(run.job, run.to.files ? engine::OutputPort::files : run.to.port);

    const bool pdf = !run.printer->driver.side;
    if (q.creep && q.creep->value > 0 && run.printer->graphics)
        return run.fail(ExitCode::bad_option,
                      q.creep->shown + ": the Epson printers print without creep");
    if (q.fold_marks && !pdf && !q.proof_dir)
        return run.fail(ExitCode::bad_option,
                      "--fold-marks: drawn on PDF pages and proofs only "
                      "(give --printer=pdf or --proof)");
    engine::Folding& folding = run.job.folding;
    folding.signature_sheets = static_cast<std::int16_t>(q.signature ? q.signature->value : 0);
    folding.creep_mm = q.creep ? q.creep->value : 0.0;
    folding.fold_marks = q.fold_marks;
    engine::SheetSelection& sel = run.job.selection;
    const SideChoice sides = q.sides ? q.sides->value : SideChoice::both;
    sel.print_first_side = sides != SideChoice::second;
    sel.print_second_side = sides != SideChoice::first;
    // A path or command of -d stands in for LPT1, and takes its setup.
    if (!run.to.files && !q.count) {
        std::string message;
        if (!engine::read_port_setup(run.to.port, run.port_setup, message))
            return run.fail(ExitCode::bad_option, message);
    }
    run.duplex = q.duplex || engine::prints_duplex(sel, run.port_setup);
    if (!run.to.files && !run.duplex && sides == SideChoice::both && !run.host.input_is_terminal &&
        !q.count)
        return run.fail(ExitCode::bad_option,
                      run.to.port_name() +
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

// FILE - is standard input, copied first: the engine reads its document
// more than once.
bool find_document(Run& run) {
    Document& d = run.document;
    // A request made elsewhere may name the document itself.
    const std::string& given = run.request.name;
    if (run.request.file != "-") {
        d.path = run.request.file;
        d.shown = given.empty() ? run.request.file : given;
        return true;
    }
    d.shown = given.empty() ? "standard input" : given;
    if (!d.input.open(0))
        return run.fail(run.host.interrupted() ? ExitCode::output_failed : ExitCode::unreadable_document,
                      run.host.interrupted() ? "interrupted" : d.shown + ": " + d.input.error());
    d.path = d.input.path();
    return true;
}

// The sheets asked for, held to the booklet's.
bool select_sheets(Run& run) {
    const auto& sheets = run.request.sheets;
    if (!sheets) return true;
    const int count = run.job.document.analysis.sheet_count;
    SheetRange s = sheets->value;
    if (s.valid && s.last == 0) s.last = count;
    if (!s.valid || s.first < 1 || s.last > count || s.first > count)
        return run.fail(ExitCode::bad_option,
                      sheets->shown + ": from 1 to " + std::to_string(count) + " (the booklet has " +
                          std::to_string(count) + (count == 1 ? " sheet)" : " sheets)"));
    if (s.last < s.first)
        return run.fail(ExitCode::bad_option, sheets->shown + ": the last sheet comes before the first");
    (void)engine::select_sheets(run.job, static_cast<std::int16_t>(s.first - 1),
                                static_cast<std::int16_t>(s.last - 1));
    return true;
}

bool read_document(Run& run) {
    const std::string& file = run.document.path;
    const std::string& shown = run.document.shown;
    engine::Document& document = run.job.document;
    engine::close_document(document);
    engine::invalidate_analysis(document);
    // The engine names documents in code page 437, as foldrex's operator
    // types them, and finds the host's UTF-8 name from that; the title's /f
    // shows it so.
    document.name = platform::host_name_to_cp437(file);
    switch (engine::open_document_text(run.job)) {
    case engine::DocumentOpen::opened: break;
    case engine::DocumentOpen::cancelled: return run.fail(ExitCode::output_failed, "interrupted");
    case engine::DocumentOpen::refused:
        return run.fail(ExitCode::unreadable_document, shown + ": " + open_failure(file));
    }
    if (engine::analyse_document(run.job) < 0)
        return run.fail(ExitCode::nothing_to_print, shown + ": " + run.engine_message);
    if (document.analysis.page_count <= 0)
        return run.fail(ExitCode::nothing_to_print, shown + ": no text to print");
    if (!select_sheets(run)) return false;
    // The document is open: its name now serves the header alone. The copy
    // of standard input has a made-up one; the title says where the text
    // came from.
    if (!run.request.name.empty())
        document.name = platform::host_name_to_cp437(run.request.name);
    else if (run.request.file == "-")
        document.name = "stdin";
    engine::expand_title(run.job);
    return true;
}

// --count: what the booklet holds, for a script.
bool write_count(Run& run) {
    const engine::Analysis& a = run.job.document.analysis;
    const int size = run.job.folding.signature_sheets;
    std::string count =
        "pages=" + std::to_string(a.page_count) + " sheets=" + std::to_string(a.sheet_count);
    if (size > 0)
        count += " signatures=" + std::to_string(engine::signature_count(a.sheet_count, size));
    run.host.write_output(count + "\n");
    return true;
}

// --- sheet sides -------------------------------------------------------------

pdf::SheetGrid sheet_grid(const Run& run) {
    return pdf::printer_grid(*run.printer, run.job.settings.geometry);
}

pdf::SideCells composed_cells(const Run& run) { return pdf::composed_cells(run.job, *run.printer); }

// Creep never moves a line of the innermost sheet across the fold; the
// refusal names the most the signatures allow, in hundredths of a mm.
bool check_creep(Run& run) {
    const engine::Folding& fold = run.job.folding;
    const int sheets = run.job.document.analysis.sheet_count;
    const int inner = engine::thickest_signature(sheets, fold.signature_sheets) - 1;
    const double room = pdf::fold_room(sheet_grid(run)) + 1e-9;
    auto moved = [&run, inner](double mm) { return pdf::creep_points(*run.printer, inner * mm); };
    if (moved(fold.creep_mm) <= room) return true;
    int hundredths = static_cast<int>(room / pdf::points_per_mm / inner * 100.0);
    while (hundredths > 0 && moved(hundredths / 100.0) > room) --hundredths;
    char most[16];
    std::snprintf(most, sizeof most, "%d.%02d", hundredths / 100, hundredths % 100);
    const std::string folded =
        (fold.signature_sheets > 0 ? "signatures of " : "one booklet of ") +
        std::to_string(inner + 1) + " sheets";
    return run.fail(ExitCode::bad_option, run.request.creep->shown + ": at most " + most +
                                              " with " + folded +
                                              ", or a line would cross the fold");
}

// The proof of the order-th side made (1-based): "003-sheet002-second.png",
// so that the names sort in printing order; in signatures with the
// signature's number too, "003-sig01-sheet002-second.png".
std::string proof_name(const Run& run, int order) {
    const int size = run.job.folding.signature_sheets;
    char signature[16] = "";
    if (size > 0) {
        const int sheets = run.job.document.analysis.sheet_count;
        std::snprintf(signature, sizeof signature, "sig%02d-",
                      engine::signature_of_sheet(run.sheet, sheets, size).index + 1);
    }
    char name[64];
    std::snprintf(name, sizeof name, "%03d-%ssheet%03d-%s.png", order, signature, run.sheet + 1,
                  run.side == engine::Side::first ? "first" : "second");
    return name;
}

// The picture of the side just composed is drawn by a worker while the run
// goes on.
bool write_proof(Run& run) {
    if (run.proofs->failed()) {
        std::string error;
        (void)run.proofs->finish(error);
        return run.fail(ExitCode::output_failed, error);
    }
    run.proofs->add(proof_name(run, ++run.proofs_made), sheet_grid(run), composed_cells(run));
    return true;
}

// "exit status 3", "signal 9".
std::string how_it_ended(const platform::ChildEnd& end) {
    return end.exited ? "exit status " + std::to_string(end.code)
                      : "signal " + std::to_string(end.signal);
}

// Why the bytes stopped: a signal, the port's time-out, the host's reason
// for a file, or what the engine said (a failed spooler's words included).
bool output_failure(Run& run, const std::string& where) {
    const int retries = run.job.settings.printer_retries;
    if (run.host.interrupted()) return run.fail(ExitCode::output_failed, "interrupted");
    const auto command_end =
        run.to.files ? std::nullopt : platform::printer_command_end(run.to.printer());
    if (run.timed_out && command_end)
        return run.fail(ExitCode::output_failed, where +
                                                   ": the spooler ended without taking the job (" +
                                                   how_it_ended(*command_end) + ")");
    if (run.timed_out)
        return run.fail(ExitCode::output_failed,
                      where + ": Printer timeout, " + std::to_string(retries) +
                          (retries == 1 ? " try" : " tries"));
    if (!run.write_error.empty()) return run.fail(ExitCode::output_failed, where + ": " + run.write_error);
    std::string why = run.engine_message.empty() ? "output failed" : run.engine_message;
    if (command_end && !command_end->succeeded()) why += " (" + how_it_ended(*command_end) + ")";
    return run.fail(ExitCode::output_failed, where + ": " + why);
}

// The operator is asked on the terminal; false when there is none or it
// says stop (the failure is noted then).
bool wait_for_enter(Run& run, const std::string& prompt, const std::string& stopped) {
    run.say(prompt + " Press Enter when ready, or Ctrl+D to stop.");
    std::string line;
    if (run.host.input_is_terminal && run.host.read_line(line) && !run.host.interrupted()) return true;
    return run.fail(ExitCode::output_failed, run.host.interrupted() ? "interrupted" : stopped);
}

// The progress line names the side being made.
void show_side(Run& run, engine::Side side, int sheet) {
    run.side = side;
    run.sheet = sheet;
    run.state.sheet = sheet + 1;
    run.state.second_side = side == engine::Side::second;
    run.progress.update(run.state);
}

// Whether the sides are drawn as PDF: the PDF printer, or a port that
// takes PDF.
bool draws_pdf(const Run& run) {
    return !run.printer->driver.side || run.port_setup.format == engine::PortFormat::pdf;
}

// One planned job through the engine's print loop, into file or to the port.
bool print_one_job(Run& run, const engine::PlannedJob& planned, platform::OutputFile* file,
                   const std::string& where) {
    pdf::WriteBytes sink;
    if (file)
        sink = [&run, file](const std::uint8_t* bytes, std::size_t n) {
            // A failed run's output takes no more bytes.
            if (run.failed()) return false;
            run.state.bytes += n;
            run.progress.update(run.state);
            if (file->write(bytes, n)) return true;
            run.write_error = file->error();
            return false;
        };
    // On a port the PDF's bytes go through the job's channel. A printer
    // that turns the sheet on its long edge gets the second sides turned.
    const pdf::PdfSides pdf_sides(*run.printer, run.document.shown, sink, [&run] {
        return run.request.turn_second_sides && run.side == engine::Side::second;
    });
    const bool pdf = draws_pdf(run);
    const engine::SideDriver& driver = pdf ? pdf_sides.driver() : run.printer->driver;
    if (file && !pdf) run.job.channel.file_sink = sink;
    // Each side's proof before its bytes, and the count after them.
    engine::SideDriver made = driver;
    made.side = [&run, &driver](engine::Job& job) {
        if (run.host.interrupted()) return -1;
        if (run.request.proof_dir && !write_proof(run)) return -1;
        if (driver.side(job) < 0) return -1;
        ++run.state.done;
        run.progress.update(run.state);
        return 1;
    };
    const engine::JobEnd end = engine::print_job(run.job, planned, made, run.duplex);
    run.job.channel.file_sink = {};
    switch (end) {
    case engine::JobEnd::printed: return true;
    case engine::JobEnd::unreadable:
        return run.fail(ExitCode::unreadable_document, run.document.shown + ": cannot be read");
    case engine::JobEnd::stopped: break;
    }
    return run.failed() ? false : output_failure(run, where);
}

// The type of a job's file: foldrex's .one and .two (with .pdf after them
// for PDF), or one file for a duplex job.
std::string file_suffix(const Run& run, const engine::PlannedJob& planned) {
    const bool pdf = draws_pdf(run);
    if (planned.file_type.empty()) return pdf ? ".pdf" : ".pcl";
    return std::string(planned.file_type) + (pdf ? ".pdf" : "");
}

// Every file of the run, the proofs included, gets its name only when all
// of them are whole; the proofs then replace the folder's earlier set.
bool commit_outputs(Run& run, const std::vector<std::unique_ptr<platform::OutputFile>>& files) {
    std::vector<platform::OutputFile*> all;
    for (const auto& file : files) all.push_back(file.get());
    if (run.proofs) {
        std::string error;
        if (!run.proofs->finish(error)) return run.fail(ExitCode::output_failed, error);
        const auto pictures = run.proofs->files();
        all.insert(all.end(), pictures.begin(), pictures.end());
    }
    if (run.host.interrupted()) return run.fail(ExitCode::output_failed, "interrupted");
    if (platform::OutputFile* failed = platform::commit_together(all))
        return run.fail(ExitCode::output_failed, failed->path() + ": " + failed->error());
    if (run.proofs) run.proofs->remove_earlier_pictures();
    run.progress.clear();
    return true;
}

// Copies of the whole booklet in one job: its sides that many times over.
std::vector<engine::PlannedJob> repeat_sides(std::vector<engine::PlannedJob> jobs, int copies) {
    for (engine::PlannedJob& job : jobs) {
        const std::vector<engine::PlannedSide> one = job.sides;
        for (int k = 1; k < copies; ++k) job.sides.insert(job.sides.end(), one.begin(), one.end());
    }
    return jobs;
}

bool print_jobs(Run& run) {
    const std::vector<engine::PlannedJob> jobs =
        repeat_sides(engine::plan_print(run.job, run.duplex), run.request.copies);
    run.state.sheets = run.job.document.analysis.sheet_count;
    for (const engine::PlannedJob& planned : jobs)
        run.state.total += static_cast<int>(planned.sides.size());
    run.progress = ProgressLine(run.host.error_is_terminal && !run.request.quiet, run.host.error_columns,
                              run.host.write_error);
    if (!run.to.files) run.offers_before = platform::printer_offers(run.to.printer());

    if (run.request.proof_dir) {
        std::string error;
        run.proofs = std::make_unique<ProofSet>();
        if (!run.proofs->open(run.request.proof_dir->value, error))
            return run.fail(ExitCode::output_failed, error);
    }
    std::vector<std::unique_ptr<platform::OutputFile>> files;
    for (const engine::PlannedJob& planned : jobs) {
        platform::OutputFile* file = nullptr;
        std::string where = run.to.port_name();
        if (run.to.files) {
            where = run.to.stream ? "standard output" : run.to.base + file_suffix(run, planned);
            files.push_back(std::make_unique<platform::OutputFile>());
            file = files.back().get();
            if (run.to.stream)
                file->open_standard_output(where);
            else if (!file->open(where))
                return run.fail(ExitCode::output_failed, where + ": " + file->error());
        } else if (!run.job.op.ready_for_side(planned.prompt)) {
            return false;
        }
        run.engine_message.clear();
        if (!planned.sides.empty()) show_side(run, planned.sides.front().side, planned.sides.front().sheet);
        if (!print_one_job(run, planned, file, where)) return false;
    }
    return commit_outputs(run, files);
}

void install_operator(Run& run) {
    engine::Operator& op = run.job.op;
    op.show_error = [&run](std::string_view message) { run.engine_message = std::string(message); };
    op.keep_printing = [&run] {
        // Asked every few thousand bytes into a file and every few dozen to
        // a port: the progress line too. A port counts what it was offered;
        // files count in their sinks.
        if (!run.to.files) run.state.bytes = platform::printer_offers(run.to.printer()) - run.offers_before;
        run.progress.update(run.state);
        return !run.host.interrupted();
    };
    op.retry_printer = [&run] {
        run.timed_out = true;
        return false;
    };
    // The stack is turned by hand between the two jobs of the sides; the
    // other prompts need nobody.
    op.ready_for_side = [&run](engine::SidePrompt prompt) {
        return prompt != engine::SidePrompt::turn_stack ||
               wait_for_enter(run, engine::turn_stack_text(*run.printer),
                              "stopped before the second side");
    };
    op.printing_sheet = [&run](engine::Side side, int sheet) { show_side(run, side, sheet); };
    // With pausing on, a port's operator feeds each further sheet by hand,
    // when there is a terminal to wait at.
    op.pause_before_sheet = [&run](engine::Side, int sheet) {
        if (!run.host.input_is_terminal) return true;
        const std::string number = std::to_string(sheet + 1);
        return wait_for_enter(run, "Sheet " + number + " next.", "stopped before sheet " + number);
    };
}

// FOLDREX_CHARSET is foldrex's reading of every document: a word it does not
// know is a mistake to say, not a quiet "auto".
bool check_charset(Run& run) {
    if (platform::charset_setting_known()) return true;
    return run.fail(ExitCode::bad_option, "FOLDREX_CHARSET=" +
                                            platform::environment_text("FOLDREX_CHARSET") +
                                            ": auto, utf-8 or cp437");
}

}  // namespace

int run(std::span<const std::string> args, const Host& host) {
    CommandLine line;
    Request request;
    std::string error;
    if (!parse_command_line(args, line, error) || !read_request(line, request, error)) {
        Run(host).say(error);
        return code(ExitCode::bad_option);
    }
    return run_request(request, host);
}

int run_request(const Request& request, const Host& host) {
    Run this_run(host);
    this_run.request = request;
    if (this_run.request.help) {
        host.write_output(help_text());
        return code(ExitCode::printed);
    }
    if (this_run.request.version) {
        host.write_output(std::string("foldrex-print ") + engine::version + "\n");
        return code(ExitCode::printed);
    }
    install_operator(this_run);
    const bool ready = check_charset(this_run) && load_settings_file(this_run) && apply_options(this_run) &&
                       choose_destination(this_run) && find_document(this_run) &&
                       read_document(this_run) && check_creep(this_run);
    const bool done = ready && (this_run.request.count ? write_count(this_run) : print_jobs(this_run));
    engine::close_document(this_run.job.document);
    this_run.document.input.close();
    if (!done) {
        this_run.say(this_run.failure);
        return code(this_run.code);
    }
    return code(ExitCode::printed);
}

}  // namespace batch
