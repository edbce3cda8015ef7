/*
 * Keeps one uniquely named temporary folder at a time, and reads host files whole into memory. A
 * non-empty path_ is the mark that a folder exists: make() sets it only on success and remove()
 * clears it, so removing twice does nothing.
 */
#include "platform/work_folder.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/environment.h"

namespace platform {

bool WorkFolder::make() {
    remove();
    error_.clear();
    std::string dir = environment_text("TMPDIR");
    if (dir.empty()) dir = "/tmp";
    std::string pattern = dir + "/work-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern holds the real name afterwards.
    if (!::mkdtemp(pattern.data())) {
        error_ = std::strerror(errno);
        return false;
    }
    path_ = pattern;
    return true;
}

void WorkFolder::remove() {
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    path_.clear();
}

std::vector<std::string> WorkFolder::files() const {
    std::vector<std::string> names;
    std::error_code ec;
    // If the folder cannot be opened, ec takes the error and the loop runs zero times, giving an
    // empty list.
    for (const auto& entry : std::filesystem::directory_iterator(path_, ec))
        if (entry.is_regular_file(ec)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> read_whole_host_file(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string bytes;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            // A signal came before any bytes were read, so reading again loses nothing.
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

}  // namespace platform
