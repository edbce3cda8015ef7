/*
 * Turns the selected sheets into a list of jobs and prints them one after another. print_booklet
 * calls print_jobs, which picks the driver, takes the jobs from plan_print and opens a file or
 * asks the operator before each; print_job then puts the driver's beginning and end around the
 * sides. Each side is composed into job.composed, where the driver's side step finds it. The first
 * failure ends the run, and output files are committed only after the last job succeeded.
 */
#include "engine/print_run.h"

#include <algorithm>
#include <string>

#include "engine/channel.h"
#include "engine/compose.h"
#include "engine/document.h"
#include "engine/job.h"
#include "engine/port_setup.h"
#include "engine/settings.h"
#include "engine/signature.h"

namespace engine {

std::vector<PlannedJob> plan_print(const Job& job, bool duplex) {
    const int sheets = job.document.analysis.sheet_count;
    const SheetSelection& sel = job.selection;
    const Folding& fold = job.folding;
    // The selection is cut to the sheets that exist. For a booklet of no sheets last is at most
    // -1, so the loops below add no sides, but the selected jobs are still planned.
    const int first = std::max<int>(sel.first_sheet, 0);
    const int last = std::min<int>(sel.last_sheet, sheets - 1);
    // Builds one side with its creep scaled by its place in the signature: with a creep of 0.1 mm,
    // a sheet with two others outside it moves its pages by 0.2 mm.
    auto side = [sheets, &fold](Side s, int sheet) {
        const int size = fold.signature_sheets;
        return PlannedSide{s, sheet,
                           s == Side::first ? first_side_pages(sheet, sheets, size)
                                            : second_side_pages(sheet, sheets, size),
                           sheet_from_outside(sheet, sheets, size) * fold.creep_mm};
    };
    std::vector<PlannedJob> jobs;
    if (duplex) {
        PlannedJob both{Side::first, {}, SidePrompt::ready_first_side, ""};
        for (int i = first; i <= last; ++i) {
            both.sides.push_back(side(Side::first, i));
            both.sides.push_back(side(Side::second, i));
        }
        jobs.push_back(std::move(both));
        return jobs;
    }
    if (sel.print_first_side) {
        PlannedJob firsts{Side::first, {}, SidePrompt::ready_first_side, ".one"};
        for (int i = first; i <= last; ++i) firsts.sides.push_back(side(Side::first, i));
        jobs.push_back(std::move(firsts));
    }
    if (sel.print_second_side) {
        // The second side alone needs the printer made ready; after the
        // first sides the printed stack goes back in.
        PlannedJob seconds{Side::second, {},
                           sel.print_first_side ? SidePrompt::turn_stack
                                                : SidePrompt::ready_second_side,
                           ".two"};
        // Downward, because the turned stack offers its last sheet first: with sheets 2 to 4
        // selected the first sides go out as 2, 3, 4 and these as 4, 3, 2.
        for (int i = last; i >= first; --i) seconds.sides.push_back(side(Side::second, i));
        jobs.push_back(std::move(seconds));
    }
    return jobs;
}

namespace {

// With pausing on, a port's operator feeds each further sheet by hand: the
// sheet before must come out of the printer first. A duplex job's second
// side is on the sheet already fed.
int pause_before(Job& job, const PlannedSide& side, bool first_of_job, bool duplex) {
    const bool new_sheet = !duplex || side.side == Side::first;
    if (output_to_files(job.settings) || !job.settings.pause_between_sheets || first_of_job ||
        !new_sheet)
        return 1;
    // The bytes of the sheet before go out ahead of the question, or the operator could be asked
    // while part of that sheet is still held back. A failed delivery and a refusal both give -1,
    // which print_sides reports as stopped.
    if (deliver_taken_bytes(job) < 0) return -1;
    return job.op.pause_before_sheet(side.side, side.sheet) ? 1 : -1;
}

JobEnd print_sides(Job& job, const PlannedJob& planned, const SideDriver& driver, bool duplex) {
    bool first_of_job = true;
    for (const PlannedSide& side : planned.sides) {
        job.op.printing_sheet(side.side, side.sheet);
        const int composed = compose_side(job, side.pages.left, side.pages.right);
        // Tested ahead of the negative results, so that a stop by the operator is not taken for a
        // page that could not be read.
        if (composed == page_stopped) return JobEnd::stopped;
        if (composed < 0) return JobEnd::unreadable;
        // These belong to the composed side and must be in place before the driver's side step;
        // laser_print_side, for one, takes its creep from here.
        job.composed.side = side.side;
        job.composed.creep_mm = side.creep_mm;
        // The pause comes after composing, so an unreadable page ends the job before the operator
        // is asked to feed a sheet for it.
        if (pause_before(job, side, first_of_job, duplex) < 0) return JobEnd::stopped;
        first_of_job = false;
        if (driver.side(job) < 0) return JobEnd::stopped;
    }
    return JobEnd::printed;
}

}  // namespace

JobEnd print_job(Job& job, const PlannedJob& planned, const SideDriver& driver, bool duplex) {
    job.op.side_begins(planned.side);
    JobEnd end = JobEnd::stopped;
    // A printer without a duplex command of its own (the dot-matrix ones)
    // begins a duplex job as any other.
    const auto& begin = duplex && driver.begin_duplex ? driver.begin_duplex : driver.begin;
    if (begin(job) > 0) {
        // The stopped ending is in force only while sides are printed: it is set once the set-up
        // has succeeded and withdrawn before the driver's regular end.
        job.channel.side_end = driver.stopped_end;
        end = print_sides(job, planned, driver, duplex);
        if (end == JobEnd::printed) {
            job.channel.side_end = {};
            if (driver.end(job) < 0) end = JobEnd::stopped;
        } else {
            end_stopped_side(job);
        }
    }
    // Reached on every path, also when the set-up failed, and told whether the job is whole. A
    // failed delivery turns printed into stopped, while an earlier unreadable or stopped result is
    // kept.
    const bool delivered = end_output(job, end == JobEnd::printed) > 0;
    return end == JobEnd::printed && !delivered ? JobEnd::stopped : end;
}

namespace {

// For output to files the setup keeps its defaults, so the port variables are not read, the
// settings' printer supplies the bytes and the two sides go to separate jobs.
int print_jobs(Job& job, const SideDriver& pdf) {
    PortSetup setup;
    if (!output_to_files(job.settings)) {
        std::string message;
        if (!read_port_setup(job.settings.output_port, setup, message)) {
            job.op.show_error(message);
            return -1;
        }
    }
    const bool pdf_port = setup.format == PortFormat::pdf;
    // The default argument of print_booklet has no side function, which is how a caller that
    // cannot draw PDF pages is told apart.
    if (pdf_port && !pdf.side) {
        job.op.show_error("PDF output is not available");
        return -1;
    }
    const SideDriver& driver = pdf_port ? pdf : settings_printer(job.settings.geometry).driver;
    const bool duplex = prints_duplex(job.selection, setup);
    for (const PlannedJob& planned : plan_print(job, duplex)) {
        if (output_to_files(job.settings)) {
            if (open_output_file(job, planned.file_type) < 0) return -1;
        } else if (!job.op.ready_for_side(planned.prompt)) {
            return -1;
        }
        if (print_job(job, planned, driver, duplex) != JobEnd::printed) return -1;
    }
    return 1;
}

}  // namespace

int print_booklet(Job& job, const SideDriver& pdf) {
    // The side files take their names together, once every side is whole.
    abandon_output_files(job);
    // A failure in the second job also gives up the file of the first, so a run that ended early
    // commits neither.
    if (print_jobs(job, pdf) < 0) {
        abandon_output_files(job);
        return -1;
    }
    return commit_output_files(job);
}

}  // namespace engine
