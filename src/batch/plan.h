#pragma once
// The order in which foldrex-print makes the sheet sides, and what each job
// (one output file, or one job for the port) holds.
#include <string>
#include <vector>

#include "engine/operator.h"

namespace batch {

struct PlannedSide {
    engine::Side side;
    int sheet;  // 0-based
};

struct Job {
    std::vector<PlannedSide> sides;
    std::string suffix;  // of its file: ".one", ".two.pdf", ".pcl" ...
};

struct SideChoices {
    bool first = true;
    bool second = true;
    int first_sheet = 0;  // 0-based, inclusive
    int last_sheet = 0;
    bool duplex = false;
    bool pdf = false;
};

// Without duplex: a job of the first sides in ascending sheet order and one
// of the second sides in descending order, as the stack is turned by hand.
// With duplex: one job, each sheet's first side then its second, in order.
std::vector<Job> plan_jobs(const SideChoices& choices);

// The proof of the order-th side made (1-based): "003-sheet002-second.png",
// so that the names sort in printing order; with signature (1-based, 0 for
// a booklet not cut into signatures) "003-sig01-sheet002-second.png".
std::string proof_name(int order, const PlannedSide& side, int signature = 0);

}  // namespace batch
