#include "platform/host.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace platform {

namespace {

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
    if (n > 0 && static_cast<std::size_t>(n) < target.size())
        return folder_of(std::string_view(target.data(), static_cast<std::size_t>(n)));
    return folder_of(fallback);
}

std::string host_path_in(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (path.empty() || path.back() != '/') path += '/';
    return path.append(name);
}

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
    return got < into.size() ? HostRead::too_short : HostRead::done;
}

HostWrite replace_host_file(const std::string& path, std::span<const std::uint8_t> bytes) {
    const std::string fresh = path + ".new";
    std::FILE* f = std::fopen(fresh.c_str(), "wb");
    if (!f) return HostWrite::cannot_create;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    written = (std::fflush(f) == 0) && written;
    written = (std::fclose(f) == 0) && written;
    if (!written) {
        std::remove(fresh.c_str());
        return HostWrite::write_error;
    }
    if (std::rename(fresh.c_str(), path.c_str()) != 0) {
        std::remove(fresh.c_str());
        return HostWrite::cannot_replace;
    }
    return HostWrite::done;
}

}  // namespace platform
