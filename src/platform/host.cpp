#include "platform/host.h"

#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace platform
