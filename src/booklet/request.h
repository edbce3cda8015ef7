#pragma once
// A print server's job as a request to foldrex-print's run: the queue's
// format, its defaults and the job's options mapped to the booklet's
// settings, each value named as the job gave it in messages.
#include <string>

#include "batch/options.h"
#include "booklet/options.h"

namespace booklet {

// The queue defaults first, then the job's options over them; the title
// names the document in the header, copies (argv's number) repeats the
// booklet. Options of other programs are left alone. False with a one-line
// message naming the option and what it takes.
[[nodiscard]] bool make_request(QueueFormat format, const Options& defaults, const Options& job,
                                const FilterArguments& args, batch::Request& out,
                                std::string& error);

}  // namespace booklet
