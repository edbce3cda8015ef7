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
#include "engine/operator.h"
#include "engine/print_run.h"
#include "engine/printers.h"
#include "engine/settings.h"
#include "engine/signature.h"
#include "engine/laser.h"
#include "pdf/fold.h"
#include "pdf/pdf_writer.h"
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
        host.write_error(host.message_prefix + std::string(line) + "\n");
    }

    // Once the run has failed its output takes no more bytes.
    bool failed() const { return code != ExitCode::printed; }

    // How messages and the header name the document.
    const std::string& name() const { return request.name.empty() ? request.file : request.name; }
};

// --- settings ----------------------------------------------------------------

bool load_settings_file(Run& r) {
    if (r.request.default_settings) {
        engine::apply_default_settings(r.job);
        return true;
    }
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

    const bool pdf = !r.printer->driver.side;
    if (q.creep && q.creep->value > 0 && r.printer->graphics)
        return r.fail(ExitCode::bad_option,
                      q.creep->shown + ": the Epson printers print without creep");
    if (q.fold_marks && !pdf && !q.proof_dir)
        return r.fail(ExitCode::bad_option,
                      "--fold-marks: drawn on PDF pages and proofs only "
                      "(give --printer=pdf or --proof)");
    r.job.folding.signature_sheets = static_cast<std::int16_t>(q.signature ? q.signature->value : 0);
    r.job.folding.creep_mm = q.creep ? q.creep->value : 0.0;
    engine::SheetSelection& sel = r.job.selection;
    const SideChoice sides = q.sides ? q.sides->value : SideChoice::both;
    sel.print_first_side = sides != SideChoice::second;
    sel.print_second_side = sides != SideChoice::first;
    if (!r.to.files && !q.duplex && sides == SideChoice::both && !r.host.input_is_terminal)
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
        return r.fail(ExitCode::unreadable_document, r.name() + ": " + open_failure(file));
    }
    if (engine::analyse_document(r.job) < 0)
        return r.fail(ExitCode::nothing_to_print, r.name() + ": " + r.engine_message);
    if (document.analysis.page_count <= 0)
        return r.fail(ExitCode::nothing_to_print, r.name() + ": no text to print");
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
    // The document is open: its name now serves the header alone.
    if (!r.request.name.empty()) document.name = platform::host_name_to_cp437(r.request.name);
    engine::expand_title(r.job);
    return true;
}

// --- sheet sides -------------------------------------------------------------

pdf::SheetGrid sheet_grid(const Run& r) {
    const engine::PageGeometry& g = r.job.settings.geometry;
    const engine::PageLimits& l = engine::current_limits(g);
    const auto paper = g.paper ? pdf::Paper::letter : pdf::Paper::a4;
    if (r.printer->graphics) return pdf::dot_grid(paper, g.line_spacing != 0, l.page_width, l.page_length);
    return pdf::laser_grid(paper, g.line_spacing != 0, l.page_width);
}

// Points the pages of a sheet move nearer the fold for a creep in
// millimetres: as the laser printers move them, in whole decipoints.
double creep_points(const Run& r, double mm) {
    if (!r.printer->driver.side) return mm * pdf::points_per_mm;
    return engine::decipoints_of_mm(mm) / 10.0;
}

// Creep never moves a line of the innermost sheet across the fold; the
// refusal names the most the signatures allow, in hundredths of a mm.
bool check_creep(Run& r) {
    const engine::Folding& fold = r.job.folding;
    const int sheets = r.job.document.analysis.sheet_count;
    const int inner = engine::thickest_signature(sheets, fold.signature_sheets) - 1;
    const double room = pdf::fold_room(sheet_grid(r)) + 1e-9;
    if (creep_points(r, inner * fold.creep_mm) <= room) return true;
    int hundredths = static_cast<int>(room / pdf::points_per_mm / inner * 100.0);
    while (hundredths > 0 && creep_points(r, inner * hundredths / 100.0) > room) --hundredths;
    char most[16];
    std::snprintf(most, sizeof most, "%d.%02d", hundredths / 100, hundredths % 100);
    const std::string folded =
        (fold.signature_sheets > 0 ? "signatures of " : "one booklet of ") +
        std::to_string(inner + 1) + " sheets";
    return r.fail(ExitCode::bad_option, r.request.creep->shown + ": at most " + most + " with " +
                                            folded + ", or a line would cross the fold");
}

// The composed side as the printer gets it: the dot-matrix printers draw the
// whole page length, the laser printers the rows down to the block's end.
// Its pages stand nearer the fold by the sheet's creep; first sides carry the
// fold marks when asked.
pdf::SideCells composed_cells(const Run& r) {
    const engine::PageGeometry& g = r.job.settings.geometry;
    const engine::PageLimits& l = engine::current_limits(g);
    const int rows = r.printer->graphics ? l.page_length : g.top_margin + g.block_lines;
    pdf::SideCells cells;
    for (const auto* buffer : {&r.job.composed.left, &r.job.composed.right}) {
        auto& out = buffer == &r.job.composed.left ? cells.left : cells.right;
        for (int row = 0; row < rows && row < engine::page_buffer_rows; ++row)
            out.emplace_back((*buffer)[static_cast<std::size_t>(row)].begin(),
                             (*buffer)[static_cast<std::size_t>(row)].begin() + l.page_width);
    }
    cells.creep = creep_points(r, r.job.composed.creep_mm);
    cells.fold_marks = r.request.fold_marks && r.side == engine::Side::first;
    return cells;
}

// The proof of the order-th side made (1-based): "003-sheet002-second.png",
// so that the names sort in printing order; in signatures with the
// signature's number too, "003-sig01-sheet002-second.png".
std::string proof_name(const Run& r, int order) {
    const int size = r.job.folding.signature_sheets;
    char signature[16] = "";
    if (size > 0) {
        const int sheets = r.job.document.analysis.sheet_count;
        std::snprintf(signature, sizeof signature, "sig%02d-",
                      engine::signature_of_sheet(r.sheet, sheets, size).index + 1);
    }
    char name[64];
    std::snprintf(name, sizeof name, "%03d-%ssheet%03d-%s.png", order, signature, r.sheet + 1,
                  r.side == engine::Side::first ? "first" : "second");
    return name;
}

// The proof of the side just composed.
bool write_proof(Run& r) {
    const std::string path =
        r.request.proof_dir->value + "/" + proof_name(r, ++r.proofs_made);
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

// The sides of the PDF, drawn here: the file's bytes go straight into the
// file, or through the job's channel to the port.
engine::SideDriver pdf_driver(Run& r, pdf::PdfWriter& writer, platform::OutputFile* file) {
    pdf::WriteBytes sink;
    // After a failure the drawing library still ends its file: nothing more
    // goes out then.
    if (file)
        sink = [&r, file](const std::uint8_t* data, std::size_t size) {
            if (r.failed()) return false;
            r.state.bytes += size;
            r.progress.update(r.state);
            if (file->write(data, size)) return true;
            r.write_error = file->error();
            return false;
        };
    else
        sink = [&r](const std::uint8_t* data, std::size_t size) {
            for (std::size_t i = 0; i < size; ++i)
                if (r.failed() || engine::send_byte(r.job, data[i]) < 0) return false;
            return true;
        };
    engine::SideDriver driver;
    driver.begin = [&r, &writer, sink](engine::Job&) {
        if (writer.open(sheet_grid(r), sink, r.name())) return 1;
        r.fail(ExitCode::output_failed, writer.error());
        return -1;
    };
    driver.begin_duplex = driver.begin;
    driver.side = [&r, &writer](engine::Job&) {
        const bool turned = r.request.turn_second_sides && r.side == engine::Side::second;
        return !r.host.interrupted() && writer.add_side(composed_cells(r), turned) ? 1 : -1;
    };
    driver.end = [&writer](engine::Job&) { return writer.close() ? 1 : -1; };
    return driver;
}

// One planned job through the engine's print loop, into file or to the port.
bool print_one_job(Run& r, const engine::PlannedJob& planned, platform::OutputFile* file,
                   const std::string& where) {
    pdf::PdfWriter writer;
    const engine::SideDriver driver =
        r.printer->driver.side ? r.printer->driver : pdf_driver(r, writer, file);
    if (file && r.printer->driver.side)
        r.job.channel.file_sink = [&r, file](const std::uint8_t* bytes, std::size_t n) {
            r.state.bytes += n;
            if (file->write(bytes, n)) return true;
            r.write_error = file->error();
            return false;
        };
    // Each side's proof before its bytes, and the count after them.
    engine::SideDriver made = driver;
    made.side = [&r, &driver](engine::Job& job) {
        if (r.request.proof_dir && !write_proof(r)) return -1;
        if (driver.side(job) < 0) return -1;
        ++r.state.done;
        r.progress.update(r.state);
        return 1;
    };
    const engine::JobEnd end = engine::print_job(r.job, planned, made, r.request.duplex);
    r.job.channel.file_sink = {};
    switch (end) {
    case engine::JobEnd::printed: return true;
    case engine::JobEnd::unreadable:
        return r.fail(ExitCode::unreadable_document, r.name() + ": cannot be read");
    case engine::JobEnd::stopped: break;
    }
    return r.failed() ? false : output_failure(r, where);
}

// The type of a job's file: foldrex's .one and .two (with .pdf after them
// for PDF), or one file for a duplex job.
std::string file_suffix(const Run& r, const engine::PlannedJob& planned) {
    const bool pdf = !r.printer->driver.side;
    if (planned.file_type.empty()) return pdf ? ".pdf" : ".pcl";
    return std::string(planned.file_type) + (pdf ? ".pdf" : "");
}

// Copies of the whole booklet in one job: its sides that many times over.
std::vector<engine::PlannedJob> repeat_sides(std::vector<engine::PlannedJob> jobs, int copies) {
    for (engine::PlannedJob& job : jobs) {
        const std::vector<engine::PlannedSide> one = job.sides;
        for (int k = 1; k < copies; ++k) job.sides.insert(job.sides.end(), one.begin(), one.end());
    }
    return jobs;
}

bool print_jobs(Run& r) {
    const std::vector<engine::PlannedJob> jobs =
        repeat_sides(engine::plan_print(r.job, r.request.duplex), r.request.copies);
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
    Run r(host);
    r.request = request;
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
                      read_document(r) && check_creep(r) && print_jobs(r);
    engine::close_document(r.job.document);
    if (!done) {
        r.say(r.failure);
        return code(r.code);
    }
    return code(ExitCode::printed);
}

}  // namespace batch
