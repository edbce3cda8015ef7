// foldrex-booklet: the print server's filter that makes a text into a
// folded booklet for its queue, as PDF pages or as a LaserJet's own bytes.
#include <unistd.h>

#include <string>
#include <vector>

#include "batch/run.h"
#include "booklet/options.h"
#include "booklet/request.h"
#include "platform/environment.h"
#include "platform/signals.h"
#include "platform/spool_input.h"
#include "platform/standard_streams.h"
#include "platform/work_folder.h"

namespace {

using platform::StandardStream;

// The print server reads standard error line by line; an ERROR line says
// why the job ended.
int refuse(const std::string& why) {
    platform::write_standard(StandardStream::error, "ERROR: " + why + "\n");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // A cancelled job gets SIGTERM: the run stops and removes its files.
    platform::catch_termination_signals();
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    booklet::FilterArguments filter;
    std::string error;
    if (!booklet::read_arguments(args, filter, error)) return refuse(error);

    const std::string ppd_path = platform::environment_text("PPD");
    if (ppd_path.empty())
        return refuse("no PPD file: the queue must be made with a foldrex-booklet PPD");
    const auto ppd = platform::read_whole_host_file(ppd_path);
    if (!ppd) return refuse(ppd_path + ": cannot be read");
    const booklet::QueueFile queue = booklet::read_queue_file(*ppd);
    if (!queue.format) return refuse(ppd_path + ": not a foldrex-booklet PPD (no FoldrexFormat)");

    batch::Request request;
    if (!booklet::make_request(*queue.format, queue.defaults,
                               booklet::parse_options(filter.options), filter, request, error))
        return refuse(error);

    // The booklet is made whole into a private folder before a byte of it
    // goes on, so a refused document sends the printer nothing.
    platform::WorkFolder work;
    if (!work.make()) return refuse("temporary folder: " + work.error());
    platform::SpooledInput spool;
    if (filter.file) {
        request.file = *filter.file;
    } else {
        if (!spool.open(STDIN_FILENO)) return refuse("standard input: " + spool.error());
        request.file = spool.path();
    }
    request.output_base = batch::Given<std::string>{work.path() + "/booklet", "the work folder"};

    batch::Host host;
    std::string messages;
    host.write_error = [&messages](std::string_view text) { messages += text; };
    host.write_output = [](std::string_view) {};
    host.read_line = [](std::string&) { return false; };
    host.interrupted = platform::termination_requested;
    host.program_folder = work.path();
    host.message_prefix = "ERROR: ";
    const int status = batch::run_request(request, host);
    if (status != 0) {
        platform::write_standard(StandardStream::error, messages);
        return status;
    }
    // The run wrote one file, whatever its type.
    const std::vector<std::string> files = work.files();
    if (files.size() != 1) return refuse("the run made no single booklet file");
    if (!platform::copy_file_to_standard(work.path() + "/" + files.front(), StandardStream::output,
                                         error))
        return refuse("the booklet could not be handed on: " + error);
    return 0;
}
