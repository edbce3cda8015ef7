/*
 * Works out where a user's settings for a program belong, tells whether that folder could be made,
 * and makes it. Nothing is remembered between calls: each check asks the file system afresh, so
 * its answer can be out of date by the time a folder is made. Both walks climb through parent_of,
 * one in a loop that changes nothing, the other by recursion that makes the topmost missing folder
 * first.
 */
#include "platform/user_config.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/environment.h"
#include "platform/host.h"

namespace platform {

namespace {

bool is_folder(const std::string& path) noexcept {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The path without its last component ("/" stays "/").
std::string parent_of(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    // "/a/b//" has become "/a/b" here and gives "/a"; "/a" gives "/". A bare name gives ".", and
    // "." gives itself.
    const std::size_t slash = p.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : p.substr(0, slash);
}

}  // namespace

std::string user_config_folder(std::string_view program) {
    // Relative values are ignored, as the base directory rules ask.
    const std::string config_home = environment_text("XDG_CONFIG_HOME");
    if (!config_home.empty() && config_home.front() == '/') return host_path_in(config_home, program);
    const std::string home = environment_text("HOME");
    if (!home.empty() && home.front() == '/') return host_path_in(host_path_in(home, ".config"), program);
    return "";
}

bool host_folder_writable(const std::string& folder) noexcept {
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

bool host_folder_can_be_made(const std::string& folder) {
    std::string p = folder;
    for (;;) {
        struct stat st;
        if (::stat(p.c_str(), &st) == 0) return S_ISDIR(st.st_mode) && host_folder_writable(p);
        // Only a missing component may be made; anything else is an obstacle.
        if (errno != ENOENT) return false;
        const std::string up = parent_of(p);
        // "/" and "." are their own parents; without this the climb would never end.
        if (up == p) return false;
        p = up;
    }
}

bool make_host_folders(const std::string& folder) {
    if (folder.empty()) return false;
    if (is_folder(folder)) return true;
    const std::string up = parent_of(folder);
    if (up != folder && !make_host_folders(up)) return false;
    // Another process may make the folder after the check above, so EEXIST counts as success if a
    // folder is there.
    return ::mkdir(folder.c_str(), 0700) == 0 || (errno == EEXIST && is_folder(folder));
}

}  // namespace platform
