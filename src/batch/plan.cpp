/*
 * Turns the chosen sides and sheet range into jobs, and names a side's proof picture. Sheets stay
 * 0-based in the jobs and become 1-based only in the name.
 */
#include "batch/plan.h"

#include <cstdio>

namespace batch {

std::vector<Job> plan_jobs(const SideChoices& c) {
    std::vector<Job> jobs;
    // Duplex returns early, so first and second have no say here.
    if (c.duplex) {
        Job job{{}, c.pdf ? ".pdf" : ".pcl"};
        for (int i = c.first_sheet; i <= c.last_sheet; ++i) {
            job.sides.push_back({engine::Side::first, i});
            job.sides.push_back({engine::Side::second, i});
        }
        jobs.push_back(job);
        return jobs;
    }
    // Empty for printer data, whose files end in plain ".one" and ".two".
    const std::string type = c.pdf ? ".pdf" : "";
    if (c.first) {
        Job job{{}, ".one" + type};
        for (int i = c.first_sheet; i <= c.last_sheet; ++i) job.sides.push_back({engine::Side::first, i});
        jobs.push_back(job);
    }
    if (c.second) {
        Job job{{}, ".two" + type};
        // Sheets 0 to 2 come out as 2, 1, 0.
        for (int i = c.last_sheet; i >= c.first_sheet; --i)
            job.sides.push_back({engine::Side::second, i});
        jobs.push_back(job);
    }
    return jobs;
}

std::string proof_name(int order, const PlannedSide& side, int signature) {
    // Stays empty when signature is 0, so the name has no "sig" part.
    char sig[16] = "";
    if (signature > 0) std::snprintf(sig, sizeof sig, "sig%02d-", signature);
    char name[64];
    std::snprintf(name, sizeof name, "%03d-%ssheet%03d-%s.png", order, sig, side.sheet + 1,
                  side.side == engine::Side::first ? "first" : "second");
    return name;
}

}  // namespace batch
