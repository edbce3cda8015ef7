#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

namespace platform {

namespace {

constexpr std::size_t buffer_limit = 1 << 16;
constexpr int link_limit = 40;  // as the host gives up on a loop of links
constexpr std::size_t temporary_stem_limit = 200;  // leaves room in a name of 255 bytes

// New files get the modes an ordinary create would give them; mkstemp makes
// them private to the owner.
mode_t creation_mode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

std::string folder_of(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The file a path finally names, its links followed; a link to nothing names
// the file it would create. False with errno set on a loop or a bad link.
bool follow_links(std::string path, std::string& target) {
    for (int hop = 0; hop < link_limit; ++hop) {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            target = std::move(path);
            return true;
        }
        std::string link(PATH_MAX, '\0');
        const ssize_t n = readlink(path.c_str(), link.data(), link.size());
        if (n < 0) return false;
        link.resize(static_cast<std::size_t>(n));
        path = link.front() == '/' ? link : folder_of(path) + "/" + link;
    }
    errno = ELOOP;
    return false;
}

// The user may not write the file: no write permission for them, or, for
// one whom permissions do not bind, no write bit at all (a file marked
// read-only). Only a plain file is replaced.
int refusal(const struct stat& st, const std::string& path) {
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (!S_ISREG(st.st_mode)) return EACCES;
    if (access(path.c_str(), W_OK) != 0) return EACCES;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return EACCES;
    return 0;
}

void sync_folder(const std::string& path) {
    const int fd = ::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

bool OutputFile::fail(WriteFault fault) {
    fault_ = fault;
    error_ = std::strerror(errno);
    return false;
}

bool OutputFile::open(std::string_view path) {
    abandon();
    path_ = std::string(path);
    fault_ = WriteFault::none;
    error_.clear();
    size_ = 0;
    if (!follow_links(path_, target_)) return fail(WriteFault::cannot_create);
    struct stat old {};
    const bool replacing = stat(target_.c_str(), &old) == 0;
    if (replacing) {
        if (const int refused = refusal(old, target_)) {
            errno = refused;
            return fail(WriteFault::denied);
        }
    }
    const auto slash = target_.find_last_of('/');
    const std::string stem = target_.substr(slash == std::string::npos ? 0 : slash + 1);
    temporary_ = target_.substr(0, slash == std::string::npos ? 0 : slash + 1) + "." +
                 stem.substr(0, temporary_stem_limit) + ".XXXXXX";
    fd_ = mkostemp(temporary_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        temporary_.clear();
        return fail(WriteFault::cannot_create);
    }
    if (replacing) {
        // Ownership carries over where the host lets it (a privileged user
        // saving another's file); a change of owner may drop the set-id
        // bits, so the modes follow it.
        if (old.st_uid != geteuid() || old.st_gid != getegid())
            (void)fchown(fd_, old.st_uid, old.st_gid);
        fchmod(fd_, old.st_mode & 07777);
    } else {
        fchmod(fd_, creation_mode());
    }
    buffer_.resize(buffer_limit);
    used_ = 0;
    finished_ = false;
    return true;
}

void OutputFile::open_standard_output(std::string_view name) {
    abandon();
    path_ = std::string(name);
    target_.clear();
    fault_ = WriteFault::none;
    error_.clear();
    size_ = 0;
    fd_ = STDOUT_FILENO;
    stream_ = true;
    // A reader that goes away is a failed write to report, not our end.
    std::signal(SIGPIPE, SIG_IGN);
    buffer_.resize(buffer_limit);
    used_ = 0;
    finished_ = false;
}

bool OutputFile::send(const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd_, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(WriteFault::write_error);
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool OutputFile::flush() {
    const std::size_t used = used_;
    used_ = 0;
    return send(buffer_.data(), used);
}

bool OutputFile::write(const std::uint8_t* data, std::size_t size) {
    if (fd_ < 0) {
        fault_ = WriteFault::write_error;
        error_ = "not open";
        return false;
    }
    if (size == 0) return true;
    if (used_ + size > buffer_limit && !flush()) return false;
    if (size >= buffer_limit) {
        if (!send(data, size)) return false;
    } else {
        std::memcpy(buffer_.data() + used_, data, size);
        used_ += size;
    }
    size_ += size;
    return true;
}

bool OutputFile::finish() {
    if (finished_) return true;
    if (fd_ < 0) {
        fault_ = WriteFault::write_error;
        error_ = "not open";
        return false;
    }
    if (stream_) {
        const bool sent = flush();
        abandon();
        finished_ = sent;
        return sent;
    }
    // A full disk or a failing device may only show at the last write, at
    // the flush or at close; the name is given only to a file that got
    // every byte.
    if (!flush() || (fsync(fd_) != 0 && !fail(WriteFault::write_error))) {
        abandon();
        return false;
    }
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) {
        fail(WriteFault::write_error);
        abandon();
        return false;
    }
    finished_ = true;
    // A set of many files waits for its last one with none of their buffers.
    std::vector<std::uint8_t>().swap(buffer_);
    return true;
}

bool OutputFile::install(bool sync) {
    if (temporary_.empty()) {  // standard output: nothing to name
        finished_ = false;
        return true;
    }
    if (rename(temporary_.c_str(), target_.c_str()) != 0) {
        fail(WriteFault::cannot_replace);
        abandon();
        return false;
    }
    temporary_.clear();
    finished_ = false;
    if (sync) sync_folder(target_);
    return true;
}

bool OutputFile::commit() { return finish() && install(true); }

void OutputFile::abandon() {
    if (fd_ >= 0 && !stream_) close(fd_);
    stream_ = false;
    fd_ = -1;
    if (!temporary_.empty()) unlink(temporary_.c_str());
    temporary_.clear();
    finished_ = false;
    used_ = 0;
}

OutputFile* commit_together(std::span<OutputFile* const> files) {
    for (OutputFile* file : files)
        if (!file->finish()) {
            for (OutputFile* other : files) other->abandon();
            return file;
        }
    // Each folder's new names reach the disk once, after the last of them.
    std::vector<std::string> folders;
    for (OutputFile* file : files) {
        if (!file->install(false)) {
            for (OutputFile* other : files) other->abandon();
            return file;
        }
        if (!file->target_.empty()) {
            const std::string folder = folder_of(file->target_);
            if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
        }
    }
    for (const std::string& folder : folders) sync_folder(folder + "/.");
    return nullptr;
}

WriteFault replace_whole_file(std::string_view path, std::span<const std::uint8_t> bytes) {
    OutputFile file;
    if (!file.open(path) || !file.write(bytes.data(), bytes.size()) || !file.commit()) return file.fault();
    return WriteFault::none;
}

WriteFault replace_whole_file(std::string_view path, std::string_view text) {
    return replace_whole_file(
        path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

bool make_folder(std::string_view path, std::string& error) {
    const std::string name(path);
    if (mkdir(name.c_str(), 0777) == 0) return true;
    const int made_error = errno;
    struct stat st {};
    if (made_error == EEXIST && stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
    error = std::strerror(made_error == EEXIST ? ENOTDIR : made_error);
    return false;
}

}  // namespace platform
