/*
 * Wraps POSIX and C stdio calls so that a failed call comes back as a plain result: false, an enum
 * value, an empty list or a fallback path. No state is kept between calls, and each function
 * closes what it opens. Contents can be read two ways, into a span of fixed size or into a string
 * that grows to the end of the file.
 */
#include "platform/host.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <vector>

namespace platform {

namespace {

// "/usr/bin/x" gives "/usr/bin", "/x" gives "/" and "x" gives ".".
std::string folder_of(std::string_view path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string_view::npos) return ".";
    if (slash == 0) return "/";
    return std::string(path.substr(0, slash));
}

}  // namespace

std::string executable_folder(std::string_view fallback) {
    std::vector<char> target(4096);
    const ssize_t n = readlink("/proc/self/exe", target.data(), target.size());
    // readlink adds no terminator and cuts a long path silently, so a count that fills the buffer
    // is treated as a failure.
    if (n > 0 && static_cast<std::size_t>(n) < target.size())
        return folder_of(std::string_view(target.data(), static_cast<std::size_t>(n)));
    return folder_of(fallback);
}

std::string host_path_in(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (path.empty() || path.back() != '/') path += '/';
    return path.append(name);
}

std::vector<std::string> folder_file_names(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return names;
    while (const dirent* e = ::readdir(dir)) {
        struct stat st {};
        const std::string name = e->d_name;
        // A symbolic link is judged as itself, so a link to a plain file is left out.
        if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

bool remove_host_file(const std::string& path) noexcept { return ::unlink(path.c_str()) == 0; }

bool host_path_exists(const std::string& path) noexcept {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

bool host_file_readable(const std::string& path) noexcept {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

HostRead read_host_file(const std::string& path, std::span<std::uint8_t> into) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return HostRead::cannot_open;
    const std::size_t got = std::fread(into.data(), 1, into.size(), f);
    std::fclose(f);
    // A longer file still gives done, with the rest unread; a read error counts as too_short.
    return got < into.size() ? HostRead::too_short : HostRead::done;
}

bool read_whole_host_file(const std::string& path, std::string& bytes) {
    bytes.clear();
    // O_NONBLOCK keeps open from waiting on a pipe without a writer, before fstat can turn it
    // down.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool whole = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    std::string block(1 << 16, '\0');
    while (whole) {
        const ssize_t n = ::read(fd, block.data(), block.size());
        if (n == 0) break;
        if (n < 0) {
            // An interrupted read is tried again; another error ends the loop with false, and
            // bytes keeps what was read so far.
            whole = errno == EINTR;
            continue;
        }
        bytes.append(block, 0, static_cast<std::size_t>(n));
    }
    close(fd);
    return whole;
}

}  // namespace platform
