// Drives, current directories, DOS paths, directory search and file
// operations over the host file tree.
#include "platform/dos.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <new>

#include "platform/ascii.h"
#include "platform/cp437.h"
#include "platform/environment.h"

namespace platform::dos {

// A directory held open for the entries of one search.
struct FindData::OpenDirectory {
    int fd;
    explicit OpenDirectory(int descriptor) : fd(descriptor) {}
    ~OpenDirectory() { ::close(fd); }
    OpenDirectory(const OpenDirectory&) = delete;
    OpenDirectory& operator=(const OpenDirectory&) = delete;
};

namespace {

// A host directory joined into a drive's tree: comps is the DOS path below
// the root (as typed at the join), host the directory it names.
struct Join {
    std::vector<std::string> comps;
    std::string host;
};

struct Drive {
    bool mapped = false;
    DriveMapping map;
    std::vector<std::string> cwd;  // host names of the current directory below the root
    std::vector<Join> joins;
};

struct State {
    bool loaded = false;
    std::array<Drive, 26> drives;
    int current = 2;
    bool cwd_on_drive = true;  // a drive held the working directory at the load
};

CriticalHandler g_handler = nullptr;
int g_abort_code = 1;

// Built on first use, so that no static initialiser can meet it unbuilt.
State& raw_state() {
    static State s;
    return s;
}

State& state() {
    if (!raw_state().loaded) reload_drive_map();
    return raw_state();
}

Drive* mapped_drive(int drive) {
    if (drive < 0 || drive >= 26) return nullptr;
    Drive& d = state().drives[static_cast<std::size_t>(drive)];
    return d.mapped ? &d : nullptr;
}

std::string join(const std::string& root, const std::vector<std::string>& comps) {
    std::string out = root;
    for (const auto& c : comps) {
        if (out.empty() || out.back() != '/') out += '/';
        out += c;
    }
    return out;
}

std::string join(const std::string& dir, const std::string& name) {
    return dir.empty() || dir.back() == '/' ? dir + name : dir + '/' + name;
}

bool same_name(std::string_view a, std::string_view b) { return dos_name_key(a) == dos_name_key(b); }

bool starts_with_comps(const std::vector<std::string>& comps, const std::vector<std::string>& prefix) {
    if (prefix.size() > comps.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (!same_name(comps[i], prefix[i])) return false;
    return true;
}

// The host directory of a drive's directory below its root, joins included.
std::string host_of(const Drive& d, const std::vector<std::string>& comps) {
    for (const Join& j : d.joins)
        if (starts_with_comps(comps, j.comps))
            return join(j.host, std::vector<std::string>(comps.begin() + static_cast<long>(j.comps.size()), comps.end()));
    return join(d.map.host_dir, comps);
}

// The joined component typed in the directory parent, if one is joined there.
const Join* joined_at(const Drive& d, const std::vector<std::string>& parent, std::string_view typed) {
    for (const Join& j : d.joins)
        if (j.comps.size() == parent.size() + 1 && starts_with_comps(j.comps, parent) &&
            same_name(j.comps.back(), typed))
            return &j;
    return nullptr;
}

// A host path the host takes in one call: the path itself, or for a path
// longer than that (a deep working directory) a directory opened on the way
// and the rest of the path below it.
class HostAt {
public:
    explicit HostAt(const std::string& path) {
        constexpr std::size_t most = PATH_MAX - 1;
        std::size_t from = 0;
        while (path.size() - from > most) {
            const auto cut = path.rfind('/', from + most);
            if (cut == std::string::npos || cut < from) {
                failed_ = true;
                errno = ENAMETOOLONG;
                return;
            }
            const std::string part = cut == from ? "/" : path.substr(from, cut - from);
            const int next = ::openat(dir(), part.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (fd_ >= 0) ::close(fd_);
            fd_ = next;
            if (next < 0) {
                failed_ = true;
                return;
            }
            from = cut + 1;
        }
        rest_ = from < path.size() ? path.substr(from) : ".";
    }
    ~HostAt() {
        if (fd_ >= 0) ::close(fd_);
    }
    HostAt(const HostAt&) = delete;
    HostAt& operator=(const HostAt&) = delete;

    bool failed() const { return failed_; }
    int dir() const { return fd_ >= 0 ? fd_ : AT_FDCWD; }
    const char* name() const { return rest_.c_str(); }

private:
    int fd_ = -1;
    bool failed_ = false;
    std::string rest_;
};

bool host_stat(const std::string& path, struct stat& st, bool follow = true) {
    const HostAt at(path);
    return !at.failed() && ::fstatat(at.dir(), at.name(), &st, follow ? 0 : AT_SYMLINK_NOFOLLOW) == 0;
}

int host_open(const std::string& path, int flags) {
    const HostAt at(path);
    return at.failed() ? -1 : ::openat(at.dir(), at.name(), flags);
}

bool host_chdir(const std::string& path) {
    if (path.size() < PATH_MAX) return ::chdir(path.c_str()) == 0;
    const int fd = host_open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool changed = fd >= 0 && ::fchdir(fd) == 0;
    if (fd >= 0) ::close(fd);
    return changed;
}

bool is_host_dir(const std::string& path) {
    struct stat st;
    return host_stat(path, st) && S_ISDIR(st.st_mode);
}

int error_of_errno(int e) {
    switch (e) {
    case ENOENT: return file_not_found;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return path_not_found;
    case EMFILE:
    case ENFILE: return too_many_open_files;
    case ENOMEM: return not_enough_memory;
    default: return access_denied;
    }
}

// The drive's directory is there, or the critical-error handler answered
// until it is; false when the call is to fail. Abort ends the program.
bool wait_until_ready(int drive, const Drive& d) {
    while (!is_host_dir(d.map.host_dir)) {
        const CriticalAnswer answer = g_handler ? g_handler(drive, critical_drive_not_ready) : CriticalAnswer::fail;
        if (answer == CriticalAnswer::abort) std::exit(g_abort_code);
        if (answer != CriticalAnswer::retry) return false;
    }
    return true;
}

// Host names of a directory in byte order, with their 8.3 names.
struct Names {
    std::vector<std::string> host;
    std::vector<std::string> dos;
};

std::size_t g_directory_reads = 0;

int read_names(const std::string& dir, Names& names) {
    ++g_directory_reads;
    const int fd = host_open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* d = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!d) {
        const int e = errno;
        if (fd >= 0) ::close(fd);
        return e == ENOENT || e == ENOTDIR ? path_not_found : error_of_errno(e);
    }
    while (const dirent* e = ::readdir(d)) {
        const std::string_view n = e->d_name;
        if (n != "." && n != "..") names.host.emplace_back(n);
    }
    ::closedir(d);
    std::sort(names.host.begin(), names.host.end());
    names.dos = short_names(names.host);
    return ok;
}

// What is known of one host directory while it stays as it was: its names
// once read, and what looks at single names proved without reading it.
struct KnownDirectory {
    struct stat seen {};
    bool read = false;
    int read_error = ok;
    Names names;
    std::map<std::string, std::string, std::less<>> host_of_typed;  // a typed name's host name
    std::map<std::string, std::string, std::less<>> short_of_host;  // a host name's 8.3 name
};

bool same_state(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
           a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// A change within this time of a look may share the stamp of the look's
// state (the host's clock for stamps is coarse); such a directory is not
// kept, so that no later change can hide behind an unchanged stamp.
constexpr long long settle_ns = 20'000'000;

bool recently_changed(const struct stat& st) {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const long long age = (static_cast<long long>(now.tv_sec) - st.st_ctim.tv_sec) * 1'000'000'000LL +
                          (now.tv_nsec - st.st_ctim.tv_nsec);
    return age < settle_ns;
}

constexpr std::size_t known_directories_kept = 64;
std::map<std::string, KnownDirectory, std::less<>> g_known;
KnownDirectory g_passing;  // a directory that is not kept, for one look

// What is known of dir, forgotten when it has changed since.
// seen: the directory's state when the caller has just looked at it.
KnownDirectory& known(const std::string& dir, const struct stat* seen = nullptr) {
    struct stat st;
    if (seen)
        st = *seen;
    if ((!seen && !host_stat(dir, st)) || recently_changed(st)) {
        g_passing = KnownDirectory{};
        g_known.erase(dir);
        return g_passing;
    }
    auto at = g_known.find(dir);
    if (at == g_known.end()) {
        if (g_known.size() >= known_directories_kept) g_known.clear();
        at = g_known.emplace(dir, KnownDirectory{}).first;
    }
    if (!same_state(at->second.seen, st)) {
        at->second = KnownDirectory{};
        at->second.seen = st;
    }
    return at->second;
}

// The directory's names, read at most once while it stays unchanged.
const Names* names_of(KnownDirectory& k, const std::string& dir) {
    if (!k.read) {
        k.read_error = read_names(dir, k.names);
        k.read = true;
    }
    return k.read_error == ok ? &k.names : nullptr;
}

// The host names equal to an ASCII name but for case, in byte order, when
// trying them one by one costs less than reading the directory: a large
// directory (a small one is read in a few calls) and a name of few letters.
constexpr std::size_t most_letters_tried = 11;
constexpr long long smallest_directory_tried = 64 * 1024;
constexpr long long directory_bytes_per_try = 128;

std::vector<std::string> case_twins_to_try(const KnownDirectory& k, const std::string& name) {
    std::vector<std::size_t> letters;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c >= 0x80) return {};
        if (ascii_upper(name[i]) != ascii_lower(name[i])) letters.push_back(i);
    }
    if (letters.size() > most_letters_tried) return {};
    const std::size_t count = std::size_t{1} << letters.size();
    const auto size = static_cast<long long>(k.seen.st_size);
    if (size < smallest_directory_tried || static_cast<long long>(count) * directory_bytes_per_try > size) return {};
    // Capital before small at each letter, the first letter the highest
    // bit: counting up gives byte order.
    std::vector<std::string> out(count, name);
    for (std::size_t v = 0; v < count; ++v)
        for (std::size_t b = 0; b < letters.size(); ++b) {
            char& c = out[v][letters[b]];
            c = (v >> (letters.size() - 1 - b) & 1) ? ascii_lower(c) : ascii_upper(c);
        }
    return out;
}

bool host_entry_exists(const std::string& dir, const std::string& name) {
    struct stat st;
    return host_stat(join(dir, name), st, false);
}

// The host name of a component typed (code page 437) in dir: the name as
// typed, else the first host name equal to it but for case, else the entry
// whose 8.3 name it is.
// dir_state: dir's state if just looked at.
bool find_component(const std::string& dir, std::string_view typed, std::string& host_name,
                    const struct stat* dir_state) {
    KnownDirectory& k = known(dir, dir_state);
    if (const auto at = k.host_of_typed.find(typed); at != k.host_of_typed.end()) {
        host_name = at->second;
        return true;
    }
    const auto found = [&](std::string name) {
        k.host_of_typed.emplace(std::string(typed), name);
        host_name = std::move(name);
        return true;
    };
    const std::string exact = cp437_name_to_host(typed);
    if (host_entry_exists(dir, exact)) return found(exact);
    // DOS ignores trailing dots: "README." is README.
    std::string_view name = typed;
    if (const auto end = name.find_last_not_of('.'); end != std::string_view::npos) name = name.substr(0, end + 1);
    if (!k.read)
        for (const std::string& twin : case_twins_to_try(k, cp437_name_to_host(name)))
            if (twin != exact && host_entry_exists(dir, twin)) return found(twin);
    const Names* names = names_of(k, dir);
    if (!names) return false;
    const std::string key = dos_name_key(name);
    for (const auto& h : names->host)
        if (host_name_key(h) == key) return found(h);
    for (std::size_t i = 0; i < names->dos.size(); ++i)
        if (dos_name_key(names->dos[i]) == key) return found(names->host[i]);
    return false;
}

// The 8.3 name under which dir lists host_name.
std::string short_name_in(const std::string& dir, const std::string& host_name) {
    KnownDirectory& k = known(dir);
    if (const auto at = k.short_of_host.find(host_name); at != k.short_of_host.end()) return at->second;
    const std::string shown = host_name_to_cp437(host_name);
    std::string result = upper_case(shown);
    // A valid 8.3 name keeps itself unless a twin but for case sorts before
    // it: in a large directory that is asked of the twins alone.
    const std::vector<std::string> twins = is_short_name(shown) && !k.read ? case_twins_to_try(k, host_name)
                                                                          : std::vector<std::string>{};
    const bool proved = !twins.empty() && std::none_of(twins.begin(), twins.end(), [&](const std::string& t) {
        return t < host_name && host_entry_exists(dir, t);
    });
    // Then the name as listed, typed, is this entry's too.
    if (proved && result != host_name) k.host_of_typed.emplace(result, host_name);
    if (!proved)
        if (const Names* names = names_of(k, dir)) {
            const auto at = std::lower_bound(names->host.begin(), names->host.end(), host_name);
            if (at != names->host.end() && *at == host_name)
                result = names->dos[static_cast<std::size_t>(at - names->host.begin())];
            if (!std::binary_search(names->host.begin(), names->host.end(), cp437_name_to_host(result)))
                k.host_of_typed.emplace(result, host_name);
        }
    k.short_of_host.emplace(host_name, result);
    return result;
}

// Short-name form of a drive's directory below its root, '\' separated.
std::string dos_form(const Drive& d, const std::vector<std::string>& comps) {
    std::string out;
    std::vector<std::string> parent;
    for (const auto& c : comps) {
        if (!out.empty()) out += '\\';
        out += joined_at(d, parent, c) ? upper_case(c) : short_name_in(host_of(d, parent), c);
        parent.push_back(c);
    }
    return out;
}

bool is_separator(char c) { return c == '\\' || c == '/'; }

// "X:" at the start selects a drive; -1 when there is none.
int drive_prefix(std::string_view& path) {
    if (path.size() >= 2 && path[1] == ':') {
        const char c = upper_case(path.substr(0, 1))[0];
        path.remove_prefix(2);
        return c >= 'A' && c <= 'Z' ? c - 'A' : 26;
    }
    return -1;
}

struct Resolved {
    int drive = 0;
    std::vector<std::string> comps;  // host names below the drive's root
    std::string host;
};

int resolve(std::string_view path, Resolve mode, Resolved& out) {
    int drive = drive_prefix(path);
    if (drive < 0) drive = state().current;
    Drive* d = mapped_drive(drive);
    if (!d) return invalid_drive;
    if (!wait_until_ready(drive, *d)) return path_not_found;
    out.drive = drive;
    out.comps = !path.empty() && is_separator(path[0]) ? std::vector<std::string>{} : d->cwd;

    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= path.size(); ++i)
        if (i == path.size() || is_separator(path[i])) {
            if (i > start) parts.push_back(path.substr(start, i - start));
            start = i + 1;
        }
    const bool names_directory = !path.empty() && is_separator(path.back());

    struct stat dir_state {};
    bool have_state = false;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        if (parts[i] == ".") continue;
        have_state = false;
        if (parts[i] == "..") {
            if (out.comps.empty()) return path_not_found;
            out.comps.pop_back();
            continue;
        }
        if (const Join* j = joined_at(*d, out.comps, parts[i])) {
            out.comps.push_back(j->comps.back());
            if (!is_host_dir(j->host)) return path_not_found;
            continue;
        }
        std::string host_name;
        if (!find_component(host_of(*d, out.comps), parts[i], host_name, have_state ? &dir_state : nullptr)) {
            if (!last || names_directory) return path_not_found;
            if (mode == Resolve::existing) return file_not_found;
            const auto end = parts[i].find_last_not_of('.');
            host_name = cp437_name_to_host(end == std::string_view::npos ? parts[i] : parts[i].substr(0, end + 1));
        }
        out.comps.push_back(host_name);
        have_state = false;
        if (!last || names_directory) {
            // The look that proves a directory is the state of the next part's lookup.
            if (!host_stat(host_of(*d, out.comps), dir_state) || !S_ISDIR(dir_state.st_mode)) return path_not_found;
            have_state = true;
        }
    }
    out.host = host_of(*d, out.comps);
    if (parts.empty() && !is_host_dir(out.host)) return path_not_found;
    return ok;
}

// A directory that a path must name (search and change of directory): a
// missing last part is a missing path.
int resolve_directory(std::string_view path, Resolved& out) {
    const int err = resolve(path, Resolve::existing, out);
    if (err == file_not_found || (err == ok && !is_host_dir(out.host))) return path_not_found;
    return err;
}

// The entry of a host name; false when it went away since the directory
// was read.
// dir_fd: the directory open, or AT_FDCWD to take dir's path.
bool make_entry(int dir_fd, const std::string& dir, const std::string& host_name, std::string dos_name,
                DirEntry& e) {
    e = DirEntry{};
    e.name = std::move(dos_name);
    e.host_name = host_name;
    const std::string path = dir_fd == AT_FDCWD ? join(dir, host_name) : host_name;
    struct stat st;
    // Links count as what they point to; a dangling one is a system entry.
    if (::fstatat(dir_fd, path.c_str(), &st, 0) != 0 && ::fstatat(dir_fd, path.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (S_ISDIR(st.st_mode))
        e.attr = attr_directory;
    else if (S_ISREG(st.st_mode)) {
        e.attr = attr_archive;
        e.size = static_cast<std::uint64_t>(st.st_size);
    } else
        e.attr = attr_system;
    if (!(st.st_mode & S_IWUSR)) e.attr |= attr_read_only;
    if (host_name.size() > 0 && host_name[0] == '.' && host_name != "." && host_name != "..") e.attr |= attr_hidden;
    stamp_of(st.st_mtime, e.date, e.time);
    return true;
}

bool mask_allows(std::uint8_t attr, std::uint8_t mask) {
    return (attr & (attr_hidden | attr_system | attr_directory) & ~mask) == 0;
}

std::string normalized_dir(const std::string& dir) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(dir, ec);
    if (ec) p = dir;
    std::string s = p.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

std::string real_dir(const std::string& dir) {
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::canonical(dir, ec);
    return ec ? dir : real.string();
}

std::string trim(std::string_view s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(" \t");
    return std::string(s.substr(b, e - b + 1));
}

void parse_drive_map(const char* text, State& s) {
    std::string_view rest = text ? text : "";
    while (!rest.empty()) {
        const auto semi = rest.find(';');
        const std::string item = trim(rest.substr(0, semi));
        rest = semi == std::string_view::npos ? std::string_view{} : rest.substr(semi + 1);
        const auto eq = item.find('=');
        if (eq == std::string::npos) continue;
        const std::string letter = upper_case(trim(std::string_view(item).substr(0, eq)));
        if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'Z') continue;
        std::string_view value = std::string_view(item).substr(eq + 1);
        const auto comma = value.find(',');
        const std::string dir = trim(value.substr(0, comma));
        if (dir.empty()) continue;
        Drive& d = s.drives[static_cast<std::size_t>(letter[0] - 'A')];
        d.mapped = true;
        d.map.host_dir = normalized_dir(dir);
        d.map.label = comma == std::string_view::npos ? "" : trim(value.substr(comma + 1));
    }
}

}  // namespace

void set_critical_handler(CriticalHandler handler) { g_handler = handler; }
void set_critical_abort_exit_code(int code) { g_abort_code = code; }

void reload_drive_map() {
    State s;
    s.loaded = true;
    const std::string drive_map = environment_text("DOS_DRIVES");
    parse_drive_map(drive_map.c_str(), s);
    if (std::none_of(s.drives.begin(), s.drives.end(), [](const Drive& d) { return d.mapped; })) {
        s.drives[2].mapped = true;
        s.drives[2].map.host_dir = "/";
    }
    std::error_code ec;
    const std::string cwd = std::filesystem::current_path(ec).string();
    int best = -1;
    std::size_t best_len = 0;
    std::string best_root;
    for (int i = 0; i < 26; ++i) {
        const Drive& d = s.drives[static_cast<std::size_t>(i)];
        if (!d.mapped) continue;
        const std::string root = real_dir(d.map.host_dir);
        const bool inside = !cwd.empty() && (root == "/" || cwd == root || cwd.starts_with(root + '/'));
        if (inside && (best < 0 || root.size() > best_len)) {
            best = i;
            best_len = root.size();
            best_root = root;
        }
    }
    s.cwd_on_drive = best >= 0;
    if (best >= 0) {
        s.current = best;
        std::string_view below = std::string_view(cwd).substr(best_root == "/" ? 0 : best_root.size());
        auto& comps = s.drives[static_cast<std::size_t>(best)].cwd;
        for (std::size_t start = 0; start < below.size();) {
            auto slash = below.find('/', start);
            if (slash == std::string_view::npos) slash = below.size();
            if (slash > start) comps.emplace_back(below.substr(start, slash - start));
            start = slash + 1;
        }
    } else {
        s.current = static_cast<int>(std::find_if(s.drives.begin(), s.drives.end(), [](const Drive& d) { return d.mapped; }) -
                                     s.drives.begin());
    }
    // Joins are the program's own; they stay with drives that stay mapped.
    for (std::size_t i = 0; i < s.drives.size(); ++i)
        if (s.drives[i].mapped) s.drives[i].joins = raw_state().drives[i].joins;
    raw_state() = std::move(s);
}

const DriveMapping* drive_mapping(int drive) {
    const Drive* d = mapped_drive(drive);
    return d ? &d->map : nullptr;
}

bool drive_exists(int drive) { return mapped_drive(drive) != nullptr; }

int current_drive() { return state().current; }

bool working_directory_on_a_drive() { return state().cwd_on_drive; }

int set_current_drive(int drive) {
    Drive* d = mapped_drive(drive);
    if (!d) return invalid_drive;
    if (is_host_dir(d->map.host_dir) && !host_chdir(host_of(*d, d->cwd))) {
        // Its current directory went away: DOS would be back at the root.
        d->cwd.clear();
        if (::chdir(d->map.host_dir.c_str()) != 0) return invalid_drive;
    }
    state().current = drive;
    return ok;
}

int current_directory(int drive, std::string& dir) {
    const Drive* d = mapped_drive(drive);
    if (!d) return invalid_drive;
    dir = dos_form(*d, d->cwd);
    return ok;
}

std::string drive_root(int drive) { return std::string(1, static_cast<char>('A' + drive)) + ":\\"; }

int full_directory(int drive, std::string& out) {
    std::string dir;
    const int err = current_directory(drive, dir);
    if (err != ok) return err;
    out = drive_root(drive) + dir;
    return ok;
}

std::string current_full_directory() {
    std::string out;
    full_directory(current_drive(), out);
    return out;
}

int change_directory(std::string_view path) {
    if (path.empty()) return path_not_found;
    Resolved r;
    const int err = resolve_directory(path, r);
    if (err != ok) return err;
    if (r.drive == state().current && !host_chdir(r.host)) return path_not_found;
    state().drives[static_cast<std::size_t>(r.drive)].cwd = std::move(r.comps);
    return ok;
}

int host_path(std::string_view dos_path, std::string& host, Resolve mode) {
    Resolved r;
    const int err = resolve(dos_path, mode, r);
    if (err == ok) host = r.host;
    return err;
}

namespace {

// A typed component as code page 437; false when a character there has no
// byte of its own, which then stands as 7Fh.
bool cp437_of_typed(std::string_view typed, std::string& out) {
    out.clear();
    bool whole = true;
    const auto* bytes = reinterpret_cast<const unsigned char*>(typed.data());
    for (std::size_t i = 0; i < typed.size();) {
        char32_t u = 0;
        const int length = decode_utf8(bytes + i, typed.size() - i, u);
        if (length == 0) {
            out = host_name_to_cp437(typed);  // not UTF-8: code page 437 bytes already
            return true;
        }
        const int code = u < 0x80 ? static_cast<int>(u) : unicode_to_cp437(u);
        whole = whole && code >= 0;
        out += code < 0 ? '\x7F' : static_cast<char>(code);
        i += static_cast<std::size_t>(length);
    }
    return whole;
}

// The 8.3 name of the entry in the DOS directory dir whose host name is
// typed but for case; empty when there is none.
std::string short_name_of_typed(std::string_view dir, std::string_view typed) {
    Resolved r;
    if (resolve_directory(dir, r) != ok) return {};
    KnownDirectory& k = known(r.host);
    const Names* names = names_of(k, r.host);
    if (!names) return {};
    const std::string key = host_name_key(typed);
    for (std::size_t i = 0; i < names->host.size(); ++i)
        if (host_name_key(names->host[i]) == key) return names->dos[i];
    return {};
}

}  // namespace

std::string dos_text_of_typed(std::string_view typed) {
    std::string out;
    std::string part;
    std::size_t start = typed.size() >= 2 && typed[1] == ':' ? 2 : 0;
    out.assign(typed.substr(0, start));
    while (start <= typed.size()) {
        std::size_t end = start;
        while (end < typed.size() && !is_separator(typed[end])) ++end;
        const std::string_view component = typed.substr(start, end - start);
        if (!cp437_of_typed(component, part)) {
            const std::string found = short_name_of_typed(out, component);
            if (!found.empty()) part = found;
        }
        out += part;
        if (end == typed.size()) break;
        out += typed[end];
        start = end + 1;
    }
    return out;
}

int full_path(std::string_view dos_path, std::string& out) {
    Resolved r;
    const int err = resolve(dos_path, Resolve::existing, r);
    if (err != ok) return err;
    out = drive_root(r.drive) +
          dos_form(state().drives[static_cast<std::size_t>(r.drive)], r.comps);
    return ok;
}

std::vector<DirEntry> list_host_directory(const std::string& host_dir, bool is_root) {
    std::vector<DirEntry> out;
    const Names* read = names_of(known(host_dir), host_dir);
    if (!read) return out;
    Names names = *read;
    if (!is_root) {
        names.host.insert(names.host.begin(), {".", ".."});
        names.dos.insert(names.dos.begin(), {".", ".."});
    }
    DirEntry e;
    for (std::size_t i = 0; i < names.host.size(); ++i)
        if (make_entry(AT_FDCWD, host_dir, names.host[i], names.dos[i], e)) out.push_back(e);
    return out;
}

int find_first(std::string_view pattern, std::uint8_t attr_mask, FindData& fd) {
    fd = FindData{};
    fd.mask = attr_mask;
    std::size_t cut = pattern.size();
    while (cut > 0 && !is_separator(pattern[cut - 1]) && !(cut == 2 && pattern[1] == ':')) --cut;
    const std::string_view name = pattern.substr(cut);
    try {
        Resolved r;
        // The directory part alone: "X:" or "" is the current directory.
        const int err = resolve_directory(pattern.substr(0, cut), r);
        if (err != ok) return err;
        const Drive& d = state().drives[static_cast<std::size_t>(r.drive)];
        const bool is_root = r.comps.empty();
        fd.host_dir = r.host;
        const std::string label = host_name_to_cp437(d.map.label);
        if ((attr_mask & attr_volume_label) && is_root && !label.empty() && wildcard_match(name, label)) {
            fd.label_pending = true;
            fd.label = label;
        }
        // A search for the label alone gives nothing else.
        if (attr_mask != attr_volume_label && !name.empty()) {
            KnownDirectory& k = known(r.host);
            const Names* names = names_of(k, r.host);
            if (!names) return k.read_error;
            if (!is_root)
                for (const char* dots : {".", ".."})
                    if (wildcard_match(name, dots)) fd.names.push_back({dots, dots});
            for (std::size_t i = 0; i < names->host.size(); ++i)
                if (wildcard_match(name, names->dos[i])) fd.names.push_back({names->host[i], names->dos[i]});
            // Entries are looked at relative to the directory, not by path.
            if (!fd.names.empty()) {
                const int dir = host_open(r.host, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                if (dir >= 0) fd.dir = std::make_shared<const FindData::OpenDirectory>(dir);
            }
        }
    } catch (const std::bad_alloc&) {
        fd = FindData{};
        return not_enough_memory;
    }
    return find_next(fd);
}

int find_next(FindData& fd) {
    if (fd.label_pending) {
        fd.label_pending = false;
        fd.entry = DirEntry{};
        fd.entry.name = fd.label;
        fd.entry.attr = attr_volume_label;
        std::uint16_t date = 0, time = 0;
        struct stat st;
        if (host_stat(fd.host_dir, st)) stamp_of(st.st_mtime, date, time);
        fd.entry.date = date;
        fd.entry.time = time;
        return ok;
    }
    while (fd.next < fd.names.size()) {
        FindData::Name& n = fd.names[fd.next++];
        const int dir = fd.dir ? fd.dir->fd : AT_FDCWD;
        if (make_entry(dir, fd.host_dir, n.host, std::move(n.dos), fd.entry) && mask_allows(fd.entry.attr, fd.mask))
            return ok;
    }
    return no_more_files;
}

std::size_t directory_reads() { return g_directory_reads; }

int disk_free(int drive, std::uint64_t& free_bytes) {
    Drive* d = mapped_drive(drive);
    if (!d) return invalid_drive;
    if (!wait_until_ready(drive, *d)) return invalid_drive;
    struct statvfs vfs;
    const int dir = host_open(host_of(*d, d->cwd), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool known_free = dir >= 0 && ::fstatvfs(dir, &vfs) == 0;
    if (dir >= 0) ::close(dir);
    if (!known_free && ::statvfs(d->map.host_dir.c_str(), &vfs) != 0) return invalid_drive;
    free_bytes = static_cast<std::uint64_t>(vfs.f_bavail) * static_cast<std::uint64_t>(vfs.f_frsize);
    return ok;
}

int volume_label(int drive, std::string& label) {
    Drive* d = mapped_drive(drive);
    if (!d) return invalid_drive;
    if (!wait_until_ready(drive, *d)) return invalid_drive;
    if (d->map.label.empty()) return no_more_files;
    label = host_name_to_cp437(d->map.label);
    return ok;
}

bool file_exists(std::string_view dos_path) {
    std::string host;
    return host_path(dos_path, host) == ok && !is_host_dir(host);
}

int delete_file(std::string_view dos_path) {
    std::string host;
    const int err = host_path(dos_path, host);
    if (err != ok) return err;
    struct stat st;
    if (host_stat(host, st) && (S_ISDIR(st.st_mode) || !(st.st_mode & S_IWUSR))) return access_denied;
    const HostAt at(host);
    return !at.failed() && ::unlinkat(at.dir(), at.name(), 0) == 0 ? ok : error_of_errno(errno);
}

std::FILE* open_file(std::string_view dos_path, const char* mode, int& error) {
    std::string host;
    error = host_path(dos_path, host, mode[0] == 'r' ? Resolve::existing : Resolve::parent_exists);
    if (error != ok) return nullptr;
    // The host would open a directory for reading; DOS refuses it.
    if (is_host_dir(host)) {
        error = access_denied;
        return nullptr;
    }
    std::FILE* f = std::fopen(host.c_str(), mode);
    if (!f) error = error_of_errno(errno);
    return f;
}

int read_file_start(std::string_view dos_path, std::size_t max, std::string& bytes) {
    bytes.clear();
    std::string host;
    int err = host_path(dos_path, host);
    if (err != ok) return err;
    struct stat st;
    if (!host_stat(host, st)) return error_of_errno(errno);
    if (!S_ISREG(st.st_mode)) return access_denied;
    // Without blocking, should the name have become a FIFO since the look.
    const int fd = host_open(host, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return error_of_errno(errno);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return access_denied;
    }
    bytes.resize(max);
    std::size_t got = 0;
    while (got < max) {
        const ssize_t n = ::read(fd, bytes.data() + got, max - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) err = access_denied;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    return err;
}

int file_size(std::string_view dos_path, std::uint64_t& size) {
    std::string host;
    const int err = host_path(dos_path, host);
    if (err != ok) return err;
    struct stat st;
    if (::stat(host.c_str(), &st) != 0) return error_of_errno(errno);
    if (S_ISDIR(st.st_mode)) return access_denied;
    size = static_cast<std::uint64_t>(st.st_size);
    return ok;
}

namespace {

// Source and target of a rename on one drive; the target may be new.
int resolve_rename(std::string_view from, std::string_view to, Resolved& src, Resolved& dst) {
    int err = resolve(from, Resolve::existing, src);
    if (err != ok) return err;
    err = resolve(to, Resolve::parent_exists, dst);
    if (err != ok) return err;
    return src.drive == dst.drive ? ok : not_same_device;
}

}  // namespace

int rename_file(std::string_view from, std::string_view to) {
    Resolved src, dst;
    const int err = resolve_rename(from, to, src, dst);
    if (err != ok) return err;
    if (src.host == dst.host) return ok;
    struct stat st;
    if (::lstat(dst.host.c_str(), &st) == 0) return access_denied;
    return ::rename(src.host.c_str(), dst.host.c_str()) == 0 ? ok : error_of_errno(errno);
}

int join_directory(std::string_view dos_path, std::string host_dir) {
    int drive = drive_prefix(dos_path);
    if (drive < 0) drive = state().current;
    Drive* d = mapped_drive(drive);
    if (!d) return invalid_drive;
    std::vector<std::string> comps;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= dos_path.size(); ++i)
        if (i == dos_path.size() || is_separator(dos_path[i])) {
            if (i > start) comps.push_back(upper_case(dos_path.substr(start, i - start)));
            start = i + 1;
        }
    if (comps.empty()) return path_not_found;
    host_dir = normalized_dir(host_dir);
    for (Join& j : d->joins)
        if (j.comps == comps) {
            j.host = std::move(host_dir);
            return ok;
        }
    d->joins.push_back({std::move(comps), std::move(host_dir)});
    return ok;
}

}  // namespace platform::dos
