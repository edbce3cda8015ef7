#pragma once
// A private folder for the files of one run (a filter's output before it is
// handed on), removed with everything in it when the run ends.
#include <optional>
#include <string>
#include <vector>

namespace platform {

class WorkFolder {
public:
    WorkFolder() = default;
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    ~WorkFolder() { remove(); }

    // Makes a new folder only the owner can enter, in TMPDIR or /tmp. False
    // with error() set when it cannot be made.
    [[nodiscard]] bool make();
    // Removes the folder and what it holds; harmless when there is none.
    void remove();

    const std::string& path() const { return path_; }
    // The names of the files in the folder (not its subfolders), sorted.
    std::vector<std::string> files() const;
    const std::string& error() const { return error_; }

private:
    std::string path_;
    std::string error_;
};

// The whole host file; nothing when it cannot be opened or read.
std::optional<std::string> read_whole_host_file(const std::string& path);

}  // namespace platform
