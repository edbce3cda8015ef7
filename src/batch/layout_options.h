#pragma once
// The options that change foldrex's settings, applied after the settings
// file through the setters and limits of foldrex's own menus.
#include <string>

#include "batch/options.h"
#include "engine/job.h"

namespace batch {

// Printer, paper, spacing, header, lines, columns, tabs, long lines, the
// reading and run fields and the title, in that order (each limit depends on
// the ones before), into the job. False with a one-line message naming the
// option and its limits; the settings may then hold the options before it.
[[nodiscard]] bool apply_layout_options(const Request& request, engine::Job& job,
                                        std::string& error);

}  // namespace batch
