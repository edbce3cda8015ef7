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
#include <cstdlib>
#include <filesystem>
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

bool same_name(std::string_view a, std::string_view b) { return ascii_iequal(a, b); }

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

bool is_host_dir(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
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

int read_names(const std::string& dir, Names& names) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return errno == ENOENT || errno == ENOTDIR ? path_not_found : error_of_errno(errno);
    while (const dirent* e = ::readdir(d)) {
        const std::string_view n = e->d_name;
        if (n != "." && n != "..") names.host.emplace_back(n);
    }
    ::closedir(d);
    std::sort(names.host.begin(), names.host.end());
    names.dos = short_names(names.host);
    return ok;
}

// The host name of a component typed (code page 437) in dir: the name as
// typed, else the first host name equal to it but for case, else the entry
// whose 8.3 name it is.
bool find_component(const std::string& dir, std::string_view typed, std::string& host_name) {
    struct stat st;
    const std::string exact = cp437_name_to_host(typed);
    if (::lstat(join(dir, exact).c_str(), &st) == 0) {
        host_name = exact;
        return true;
    }
    // DOS ignores trailing dots: "README." is README.
    if (const auto end = typed.find_last_not_of('.'); end != std::string_view::npos) typed = typed.substr(0, end + 1);
    Names names;
    if (read_names(dir, names) != ok) return false;
    for (const auto& h : names.host)
        if (same_name(host_name_to_cp437(h), typed)) {
            host_name = h;
            return true;
        }
    for (std::size_t i = 0; i < names.dos.size(); ++i)
        if (same_name(names.dos[i], typed)) {
            host_name = names.host[i];
            return true;
        }
    return false;
}

// The 8.3 name under which dir lists host_name.
std::string short_name_in(const std::string& dir, const std::string& host_name) {
    // Common case, without sorting the directory: a valid 8.3 name keeps
    // itself unless a name equal but for case sorts before it.
    const std::string shown = host_name_to_cp437(host_name);
    if (is_short_name(shown)) {
        bool first = true;
        if (DIR* d = ::opendir(dir.c_str())) {
            while (const dirent* e = ::readdir(d))
                if (std::string_view(e->d_name) < host_name && same_name(host_name_to_cp437(e->d_name), shown))
                    first = false;
            ::closedir(d);
        }
        if (first) return upper_case(shown);
    }
    Names names;
    if (read_names(dir, names) == ok)
        for (std::size_t i = 0; i < names.host.size(); ++i)
            if (names.host[i] == host_name) return names.dos[i];
    return upper_case(shown);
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

    for (std::size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        if (parts[i] == ".") continue;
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
        if (!find_component(host_of(*d, out.comps), parts[i], host_name)) {
            if (!last || names_directory) return path_not_found;
            if (mode == Resolve::existing) return file_not_found;
            const auto end = parts[i].find_last_not_of('.');
            host_name = cp437_name_to_host(end == std::string_view::npos ? parts[i] : parts[i].substr(0, end + 1));
        }
        out.comps.push_back(host_name);
        if ((!last || names_directory) && !is_host_dir(host_of(*d, out.comps))) return path_not_found;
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
    if (is_host_dir(d->map.host_dir) && ::chdir(host_of(*d, d->cwd).c_str()) != 0) {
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
    if (r.drive == state().current && ::chdir(r.host.c_str()) != 0) return path_not_found;
    state().drives[static_cast<std::size_t>(r.drive)].cwd = std::move(r.comps);
    return ok;
}

int host_path(std::string_view dos_path, std::string& host, Resolve mode) {
    Resolved r;
    const int err = resolve(dos_path, mode, r);
    if (err == ok) host = r.host;
    return err;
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
    Names names;
    if (read_names(host_dir, names) != ok) return out;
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
            Names names;
            const int read = read_names(r.host, names);
            if (read != ok) return read;
            if (!is_root) {
                names.host.insert(names.host.begin(), {".", ".."});
                names.dos.insert(names.dos.begin(), {".", ".."});
            }
            for (std::size_t i = 0; i < names.host.size(); ++i)
                if (wildcard_match(name, names.dos[i]))
                    fd.names.push_back({std::move(names.host[i]), std::move(names.dos[i])});
            // Entries are looked at relative to the directory, not by path.
            if (!fd.names.empty()) {
                const int dir = ::open(r.host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
        if (::stat(fd.host_dir.c_str(), &st) == 0) stamp_of(st.st_mtime, date, time);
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

int disk_free(int drive, std::uint64_t& free_bytes) {
    Drive* d = mapped_drive(drive);
    if (!d) return invalid_drive;
    if (!wait_until_ready(drive, *d)) return invalid_drive;
    struct statvfs vfs;
    if (::statvfs(host_of(*d, d->cwd).c_str(), &vfs) != 0 && ::statvfs(d->map.host_dir.c_str(), &vfs) != 0)
        return invalid_drive;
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
    if (::stat(host.c_str(), &st) == 0 && (S_ISDIR(st.st_mode) || !(st.st_mode & S_IWUSR))) return access_denied;
    return ::unlink(host.c_str()) == 0 ? ok : error_of_errno(errno);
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
