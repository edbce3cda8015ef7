/*
 * Gives tests scratch folders, whole-file access and a file size limit; the folder and the limit
 * are undone by their destructors.
 */
#include "support/files.h"

#include <stdlib.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace support {

namespace fs = std::filesystem;

TempDir::TempDir(std::string_view tag) {
    std::string pattern = "/tmp/" + std::string(tag) + "_XXXXXX";
    // mkdtemp writes the name it chose over the X's in pattern, which the next line then reads.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder from " + pattern);
    path_ = fs::canonical(pattern).string();
}

namespace {

// A test may leave folders it made unwritable or unreadable.
void make_removable(const fs::path& dir) {
    std::error_code ec;
    // Rights come before the listing: an unreadable folder would give an empty loop and hide the
    // folders inside it.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    // Links are skipped, so folders outside the tree keep their rights.
    for (const fs::directory_entry& entry : fs::directory_iterator(dir, ec))
        if (!entry.is_symlink(ec) && entry.is_directory(ec)) make_removable(entry.path());
}

}  // namespace

TempDir::~TempDir() {
    make_removable(path_);
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::string TempDir::operator/(std::string_view name) const { return path_ + "/" + std::string(name); }

void write_file(const std::string& path, std::string_view bytes) {
    std::error_code ec;
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

FileSizeLimit::FileSizeLimit(rlim_t limit) {
    getrlimit(RLIMIT_FSIZE, &old_);
    // By default SIGXFSZ ends the process; ignored, it lets the write return an error instead.
    old_signal_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old_;
    // Only the soft limit drops. The hard limit stays, so the destructor may raise the soft one
    // again without privileges.
    small.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &small);
}

FileSizeLimit::~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_signal_);
}

}  // namespace support
