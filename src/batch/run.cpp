#include "batch/run.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "batch/exit_code.h"
#include "batch/layout_options.h"
#include "batch/options.h"
#include "batch/plan.h"
#include "batch/progress.h"
#include "engine/channel.h"
#include "engine/compose.h"
#include "engine/document.h"
#include "engine/duplex.h"
#include "engine/geometry.h"
#include "engine/imposition.h"
#include "engine/laser.h"
#include "engine/operator.h"
#include "engine/print_run.h"
#include "engine/settings.h"
#include "engine/signature.h"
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
    PrinterKind kind = PrinterKind::laserjet;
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

    bool dot_matrix() const {
        return kind == PrinterKind::epson9 || kind == PrinterKind::epson24;
    }

    // Once the run has failed its output takes no more bytes.
    bool failed() const { return code != ExitCode::printed; }
};

// --- settings ----------------------------------------------------------------

bool load_settings_file(Run& r) {
    if (r.request.config) {
        engine::set_config_path(r.request.config->value);
        if (!engine::config_file_exists())
            return r.fail(ExitCode::bad_option,
                          r.request.config->shown + ": Can't find FOLDREX.CFG");
        const engine::ConfigResult result = engine::load_settings();
        if (result != engine::ConfigResult::done)
            return r.fail(ExitCode::bad_option, r.request.config->shown + ": " +
                                                    std::string(engine::config_message(result)));
        return true;
    }
    engine::set_config_folder(r.host.program_folder);
    if (!engine::config_file_exists()) {
        engine::apply_default_settings();
        return true;
    }
    // As foldrex does at its start: a damaged file leaves the defaults.
    const engine::ConfigResult result = engine::load_settings();
    if (result != engine::ConfigResult::done)
        r.say(engine::config_path() + ": " + std::string(engine::config_message(result)) +
              "; the defaults are used");
    return true;
}

bool apply_options(Run& r) {
    std::string error;
    return apply_layout_options(r.request, error) || r.fail(ExitCode::bad_option, error);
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
    r.kind = q.printer ? q.printer->value : settings_printer();
    if (q.duplex && r.dot_matrix())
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
    } else if (engine::output_to_files()) {
        // The settings' name is a DOS name, found as foldrex finds it.
        const std::string name = engine::settings.output_file_name;
        std::string host;
        if (name.empty())
            return r.fail(ExitCode::bad_option,
                          "the settings send the output to files but name none (give --output)");
        if (platform::dos::host_path(name, host, platform::dos::Resolve::parent_exists) != 0)
            return r.fail(ExitCode::output_failed, name + ": the folder of the output files is missing");
        r.to = {true, host};
    } else {
        r.to = {false, "", engine::settings.output_port};
    }
    (void)engine::set_output_port(r.to.files ? engine::OutputPort::files : r.to.port);

    if (q.creep && q.creep->value > 0 && r.dot_matrix())
        return r.fail(ExitCode::bad_option,
                      q.creep->shown + ": the Epson printers print without creep");
    if (q.fold_marks && r.kind != PrinterKind::pdf && !q.proof_dir)
        return r.fail(ExitCode::bad_option,
                      "--fold-marks: drawn on PDF pages and proofs only "
                      "(give --printer=pdf or --proof)");
    auto& sel = engine::sheet_selection;
    sel.signature_sheets = static_cast<std::int16_t>(q.signature ? q.signature->value : 0);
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
    engine::close_document();
    engine::invalidate_analysis();
    // The engine names documents in code page 437, as foldrex's operator
    // types them, and finds the host's UTF-8 name from that; the title's /f
    // shows it so.
    engine::document_name = platform::host_name_to_cp437(file);
    switch (engine::open_document_text()) {
    case engine::DocumentOpen::opened: break;
    case engine::DocumentOpen::cancelled: return r.fail(ExitCode::output_failed, "interrupted");
    case engine::DocumentOpen::refused:
        return r.fail(ExitCode::unreadable_document, file + ": " + open_failure(file));
    }
    if (engine::analyse_document() < 0)
        return r.fail(ExitCode::nothing_to_print, file + ": " + r.engine_message);
    if (engine::analysis.page_count <= 0)
        return r.fail(ExitCode::nothing_to_print, file + ": no text to print");
    if (const auto& sheets = r.request.sheets) {
        const int count = engine::analysis.sheet_count;
        const SheetRange& s = sheets->value;
        if (s.last < s.first)
            return r.fail(ExitCode::bad_option, sheets->shown + ": the last sheet comes before the first");
        if (s.last > count)
            return r.fail(ExitCode::bad_option,
                          sheets->shown + ": from 1 to " + std::to_string(count) + " (the booklet has " +
                              std::to_string(count) + (count == 1 ? " sheet)" : " sheets)"));
        (void)engine::select_sheets(static_cast<std::int16_t>(s.first - 1),
                                    static_cast<std::int16_t>(s.last - 1));
    }
    engine::expand_title();
    return true;
}

// --- sheet sides -------------------------------------------------------------

pdf::SheetGrid sheet_grid(const Run& r) {
    const engine::PageGeometry& g = engine::settings.geometry;
    const engine::PageLimits& l = engine::current_limits();
    const auto paper = g.paper ? pdf::Paper::letter : pdf::Paper::a4;
    if (r.dot_matrix()) return pdf::dot_grid(paper, g.line_spacing != 0, l.page_width, l.page_length);
    return pdf::laser_grid(paper, g.line_spacing != 0, l.page_width);
}

// Points the pages of the sheet inside k others of its signature move
// nearer the fold: as the laser printers move them, in whole decipoints.
double creep_points(const Run& r, int k, double mm) {
    if (r.kind == PrinterKind::pdf) return k * mm * pdf::points_per_mm;
    return engine::decipoints_of_mm(k * mm) / 10.0;
}

int sheet_depth(const PlannedSide& side) {
    return engine::sheet_from_outside(side.sheet, engine::analysis.sheet_count,
                                      engine::sheet_selection.signature_sheets);
}

double creep_of(const Run& r) { return r.request.creep ? r.request.creep->value : 0.0; }

// Creep never moves a line of the innermost sheet across the fold; the
// refusal names the most the signatures allow, in hundredths of a mm.
bool check_creep(Run& r) {
    const double mm = creep_of(r);
    const int size = engine::sheet_selection.signature_sheets;
    const int thickest = engine::thickest_signature(engine::analysis.sheet_count, size);
    const double room = pdf::fold_room(sheet_grid(r)) + 1e-9;
    if (creep_points(r, thickest - 1, mm) <= room) return true;
    int hundredths = static_cast<int>(room / pdf::points_per_mm / (thickest - 1) * 100.0);
    while (hundredths > 0 && creep_points(r, thickest - 1, hundredths / 100.0) > room) --hundredths;
    char most[16];
    std::snprintf(most, sizeof most, "%d.%02d", hundredths / 100, hundredths % 100);
    const std::string fold = size > 0 ? "signatures of " + std::to_string(thickest) + " sheets"
                                      : "one booklet of " + std::to_string(thickest) + " sheets";
    return r.fail(ExitCode::bad_option, r.request.creep->shown + ": at most " + most + " with " +
                                            fold + ", or a line would cross the fold");
}

// The composed side as the printer gets it: the dot-matrix printers draw the
// whole page length, the laser printers the rows down to the block's end.
// Its pages stand nearer the fold by the sheet's creep; first sides carry the
// fold marks when asked.
pdf::SideCells composed_cells(const Run& r, const PlannedSide& side) {
    const engine::PageGeometry& g = engine::settings.geometry;
    const engine::PageLimits& l = engine::current_limits();
    const int rows = r.dot_matrix() ? l.page_length : g.top_margin + g.block_lines;
    pdf::SideCells cells;
    for (const auto* buffer : {&engine::left_page_buffer, &engine::right_page_buffer}) {
        auto& out = buffer == &engine::left_page_buffer ? cells.left : cells.right;
        for (int row = 0; row < rows && row < engine::page_buffer_rows; ++row)
            out.emplace_back((*buffer)[static_cast<std::size_t>(row)].begin(),
                             (*buffer)[static_cast<std::size_t>(row)].begin() + l.page_width);
    }
    cells.creep = creep_points(r, sheet_depth(side), creep_of(r));
    cells.fold_marks = r.request.fold_marks && side.side == engine::Side::first;
    return cells;
}

// The signature a proof's name gives (1-based); 0 for one booklet.
int proof_signature(const PlannedSide& side) {
    const int size = engine::sheet_selection.signature_sheets;
    if (size == 0) return 0;
    return engine::signature_of_sheet(side.sheet, engine::analysis.sheet_count, size).index + 1;
}

bool write_proof(Run& r, const PlannedSide& side) {
    const std::string path =
        r.request.proof_dir->value + "/" +
        proof_name(++r.proofs_made, side, proof_signature(side));
    platform::OutputFile file;
    std::string error;
    if (!file.open(path)) return r.fail(ExitCode::output_failed, path + ": " + file.error());
    bool written = pdf::write_proof(
        sheet_grid(r), composed_cells(r, side),
        [&](const std::uint8_t* data, std::size_t size) { return file.write(data, size); }, error);
    if (!written) return r.fail(ExitCode::output_failed, path + ": " + (file.error().empty() ? error : file.error()));
    if (!file.commit()) return r.fail(ExitCode::output_failed, path + ": " + file.error());
    return true;
}

// Why the bytes stopped: a signal, the port's time-out, the host's reason
// for a file, or what the engine said (a failed spooler's words included).
bool output_failure(Run& r, const std::string& where) {
    if (r.host.interrupted()) return r.fail(ExitCode::output_failed, "interrupted");
    if (r.timed_out)
        return r.fail(ExitCode::output_failed,
                      where + ": Printer timeout, " + std::to_string(engine::settings.printer_retries) +
                          (engine::settings.printer_retries == 1 ? " try" : " tries"));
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
void show_side(Run& r, const PlannedSide& side) {
    r.state.sheet = side.sheet + 1;
    r.state.second_side = side.side == engine::Side::second;
    r.progress.update(r.state);
}

// Composes one side, pausing and drawing its proof as asked.
bool make_side(Run& r, const PlannedSide& side, bool first_of_job) {
    const int sheets = engine::analysis.sheet_count;
    const int size = engine::sheet_selection.signature_sheets;
    const engine::PagePair pages = side.side == engine::Side::first
                                       ? engine::first_side_pages(side.sheet, sheets, size)
                                       : engine::second_side_pages(side.sheet, sheets, size);
    show_side(r, side);
    if (engine::compose_side(pages.left, pages.right) < 0)
        return r.fail(ExitCode::unreadable_document, r.request.file + ": cannot be read");
    // With pausing on, a port's operator feeds each further sheet by hand.
    const bool new_sheet = !r.request.duplex || side.side == engine::Side::first;
    if (!r.to.files && engine::settings.pause_between_sheets && !first_of_job && new_sheet &&
        r.host.input_is_terminal) {
        const std::string sheet = std::to_string(side.sheet + 1);
        if (engine::deliver_taken_bytes() < 0) return output_failure(r, r.to.port_name());
        if (!wait_for_enter(r, "Sheet " + sheet + " next.", "stopped before sheet " + sheet))
            return false;
    }
    if (r.request.proof_dir && !write_proof(r, side)) return false;
    return true;
}

void side_done(Run& r) {
    ++r.state.done;
    r.progress.update(r.state);
}

bool printer_job(Run& r, const Job& job, platform::OutputFile* file, const std::string& where) {
    if (file)
        engine::set_file_sink([&r, file](const std::uint8_t* bytes, std::size_t n) {
            r.state.bytes += n;
            if (file->write(bytes, n)) return true;
            r.write_error = file->error();
            return false;
        });
    bool ok = (r.request.duplex ? engine::laser_begin_duplex_job() : engine::begin_side()) > 0 ||
              output_failure(r, where);
    for (std::size_t k = 0; ok && k < job.sides.size(); ++k) {
        ok = make_side(r, job.sides[k], k == 0);
        const int creep = engine::decipoints_of_mm(sheet_depth(job.sides[k]) * creep_of(r));
        if (ok && engine::print_composed_side(creep) < 0) ok = output_failure(r, where);
        if (ok) side_done(r);
    }
    if (ok && engine::end_side() < 0) ok = output_failure(r, where);
    const bool delivered = engine::end_output(ok) > 0;
    engine::set_file_sink({});
    if (ok && !delivered) return output_failure(r, where);
    return ok;
}

bool pdf_job(Run& r, const Job& job, platform::OutputFile* file, const std::string& where) {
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
                if (r.failed() || engine::send_byte(data[i]) < 0) return false;
            return true;
        };
    pdf::PdfWriter writer;
    if (!writer.open(sheet_grid(r), sink, r.request.file))
        return r.fail(ExitCode::output_failed, writer.error());
    bool ok = true;
    for (std::size_t k = 0; ok && k < job.sides.size(); ++k) {
        ok = make_side(r, job.sides[k], k == 0);
        if (ok && (r.host.interrupted() || !writer.add_side(composed_cells(r, job.sides[k]))))
            ok = output_failure(r, where);
        if (ok) side_done(r);
    }
    if (!writer.close() && ok) ok = output_failure(r, where);
    if (!file && engine::end_output(ok) < 0 && ok) ok = output_failure(r, where);
    return ok;
}

std::string turn_stack_prompt(const Run& r) {
    if (r.dot_matrix())
        return "Please take the paper from the output and then reload it without changing the "
               "orientation. Don't forget to leave a blank sheet if your printer requires it.";
    return "Please take the paper from the output tray and place it back in the input hopper "
           "without changing the orientation.";
}

bool print_jobs(Run& r) {
    const auto& sel = engine::sheet_selection;
    SideChoices choices;
    choices.first = sel.print_first_side != 0;
    choices.second = sel.print_second_side != 0;
    choices.first_sheet = sel.first_sheet;
    choices.last_sheet = sel.last_sheet;
    choices.duplex = r.request.duplex;
    choices.pdf = r.kind == PrinterKind::pdf;
    const std::vector<Job> jobs = plan_jobs(choices);
    r.state.sheets = engine::analysis.sheet_count;
    for (const Job& job : jobs) r.state.total += static_cast<int>(job.sides.size());
    r.progress = ProgressLine(r.host.error_is_terminal && !r.request.quiet, r.host.error_columns,
                              r.host.write_error);
    if (!r.to.files) r.offers_before = platform::printer_offers(r.to.printer());

    if (r.request.proof_dir) {
        std::string error;
        if (!platform::make_folder(r.request.proof_dir->value, error))
            return r.fail(ExitCode::output_failed, r.request.proof_dir->value + ": " + error);
    }
    std::vector<std::unique_ptr<platform::OutputFile>> files;
    for (std::size_t j = 0; j < jobs.size(); ++j) {
        const Job& job = jobs[j];
        platform::OutputFile* file = nullptr;
        std::string where = r.to.port_name();
        if (r.to.files) {
            where = r.to.base + job.suffix;
            files.push_back(std::make_unique<platform::OutputFile>());
            file = files.back().get();
            if (!file->open(where)) return r.fail(ExitCode::output_failed, where + ": " + file->error());
        } else if (j > 0 && !wait_for_enter(r, turn_stack_prompt(r), "stopped before the second side")) {
            return false;
        }
        r.engine_message.clear();
        if (!job.sides.empty()) show_side(r, job.sides.front());
        const bool ok = r.kind == PrinterKind::pdf ? pdf_job(r, job, file, where)
                                                   : printer_job(r, job, file, where);
        if (!ok) return false;
    }
    // Every file gets its name only when all of them are whole.
    for (auto& file : files)
        if (!file->commit()) return r.fail(ExitCode::output_failed, file->path() + ": " + file->error());
    r.progress.clear();
    return true;
}

void install_operator(Run& r) {
    engine::Operator op;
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
    engine::set_operator(std::move(op));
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
                      read_document(r) && check_creep(r) && print_jobs(r);
    engine::close_document();
    engine::set_operator({});
    if (!done) {
        r.say(r.failure);
        return code(r.code);
    }
    return code(ExitCode::printed);
}

}  // namespace batch
