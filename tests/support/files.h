#pragma once
// Scratch folders, whole-file reads and writes, and a disk that fills up,
// for the tests.
#include <sys/resource.h>

#include <string>
#include <string_view>

namespace support {

// A fresh folder under /tmp, named after tag, removed with everything in it
// (read-only parts included) when the object goes. path() is canonical, so
// it compares equal to what the working directory reports.
class TempDir {
public:
    explicit TempDir(std::string_view tag = "suite_test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // The path of a name inside the folder.
    std::string operator/(std::string_view name) const;

private:
    std::string path_;
};

// Writes bytes to the file, creating the folders on its way.
void write_file(const std::string& path, std::string_view bytes);
// The whole file; empty when it cannot be read.
std::string read_file(const std::string& path);

// While it lasts, a file of the process may grow no longer than limit bytes:
// a write past it fails as on a full disk (and raises no signal).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*old_signal_)(int) = nullptr;
};

}  // namespace support
