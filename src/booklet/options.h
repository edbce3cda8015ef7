#pragma once
// What the print server hands a filter: its arguments, the job's options as
// one "name=value name2='a b' noname3" string, and the queue's PPD file with
// the defaults the administrator chose.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace booklet {

// name and value in the order given; a later one of a name overrides.
using Options = std::vector<std::pair<std::string, std::string>>;

// "a=b", "a='b c'", "a=\"b\"", "a=b\ c" give a = b...; a bare "a" is a=true
// and "noa" a=false, as the print server spells switches.
Options parse_options(std::string_view text);

// The arguments after the program name: job id, user, title, copies,
// options, and the document's file when it is not on standard input.
struct FilterArguments {
    std::string job;
    std::string user;
    std::string title;
    std::string copies;
    std::string options;
    std::optional<std::string> file;
};

// False with a usage line in error when there are not five or six.
[[nodiscard]] bool read_arguments(std::span<const std::string> args, FilterArguments& out,
                                  std::string& error);

enum class QueueFormat { pdf, pcl };

// What the PPD file says: which of the two queues it is, and its
// "*DefaultName: Value" lines as options.
struct QueueFile {
    std::optional<QueueFormat> format;
    Options defaults;
};

QueueFile read_queue_file(std::string_view ppd);

}  // namespace booklet
