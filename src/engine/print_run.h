#pragma once
// The print run as a plan of values, and the one loop that prints a job of
// it: the sides in printing order (the first sides upward, the stack turned,
// the second sides downward; or a duplex job sheet by sheet), each job what
// goes to one file or one connection to a port.
#include <string_view>
#include <vector>

#include "engine/imposition.h"
#include "engine/operator.h"
#include "engine/printers.h"

namespace engine {

struct Job;

struct PlannedSide {
    Side side;
    int sheet;  // 0-based
    PagePair pages;
    // Millimetres its pages move nearer the fold: the job's creep for each
    // sheet outside it in its signature.
    double creep_mm = 0;
};

struct PlannedJob {
    // The side of its first sheet (the first side for a duplex job).
    Side side;
    std::vector<PlannedSide> sides;
    // What the operator is asked before the job goes to a port.
    SidePrompt prompt;
    // The type of its output file: ".one" or ".two"; empty for a duplex
    // job, which names its file itself.
    std::string_view file_type;
};

// The jobs of the job's selection of its analysed booklet, in its signatures
// (sheet numbers run on across them, so the order is that of one booklet).
// Without duplex a job of first sides in ascending sheet order and one of
// second sides in descending order, as the stack is turned by hand; with
// duplex one job, each sheet's first side then its second, in sheet order.
std::vector<PlannedJob> plan_print(const Job& job, bool duplex);

// How a job ended: every side printed, a page that could not be read back
// (after its message), or the output stopped (by the operator, or after its
// message).
enum class JobEnd { printed, unreadable, stopped };

// Prints one planned job through driver: its beginning, each side composed
// (the operator told, and asked at a pause: with pausing on and a port,
// before every further sheet) and printed, its end; the output of the job
// is closed whatever happened.
JobEnd print_job(Job& job, const PlannedJob& planned, const SideDriver& driver, bool duplex);

// Prints the selected sides of the opened, analysed document on the
// printer of its settings, asking the operator as it goes. 1 when every
// selected side was printed, -1 when the run ended early (after its
// message, or by the operator's choice). A port is taken as its setup
// says, read now: a PDF port gets its sides through pdf, the caller's
// drawing of the composed sides as PDF pages (a PDF file a job); a duplex
// port the selection as one job. A setup value it does not know is
// reported before anything is sent.
int print_booklet(Job& job, const SideDriver& pdf = {});

}  // namespace engine
