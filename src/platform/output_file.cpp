#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace platform {

namespace {

constexpr std::size_t buffer_limit = 1 << 16;

// New files get the modes an ordinary create would give them; mkstemp makes
// them private to the owner.
mode_t creation_mode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

bool OutputFile::fail() {
    error_ = std::strerror(errno);
    return false;
}

bool OutputFile::open(std::string_view path) {
    abandon();
    path_ = std::string(path);
    error_.clear();
    size_ = 0;
    temporary_ = path_ + ".XXXXXX";
    fd_ = mkostemp(temporary_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        temporary_.clear();
        return fail();
    }
    fchmod(fd_, creation_mode());
    buffer_.resize(buffer_limit);
    used_ = 0;
    return true;
}

void OutputFile::open_standard_output(std::string_view name) {
    abandon();
    path_ = std::string(name);
    error_.clear();
    size_ = 0;
    fd_ = STDOUT_FILENO;
    stream_ = true;
    // A reader that goes away is a failed write to report, not our end.
    std::signal(SIGPIPE, SIG_IGN);
    buffer_.resize(buffer_limit);
    used_ = 0;
}

bool OutputFile::send(const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd_, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail();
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
        error_ = "not open";
        return false;
    }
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

bool OutputFile::commit() {
    if (fd_ < 0) {
        error_ = "not open";
        return false;
    }
    if (stream_) {
        const bool sent = flush();
        fd_ = -1;
        stream_ = false;
        return sent;
    }
    // A full disk or a failing device may only show at the last write or at
    // close; the name is given only to a file that got every byte.
    if (!flush() || (fsync(fd_) != 0 && !fail())) {
        abandon();
        return false;
    }
    int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0 || rename(temporary_.c_str(), path_.c_str()) != 0) {
        fail();
        unlink(temporary_.c_str());
        temporary_.clear();
        return false;
    }
    temporary_.clear();
    return true;
}

void OutputFile::abandon() {
    if (fd_ >= 0 && !stream_) close(fd_);
    stream_ = false;
    fd_ = -1;
    if (!temporary_.empty()) unlink(temporary_.c_str());
    temporary_.clear();
    used_ = 0;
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
