/*
 * Copies a stream that can be read only once into a temporary file that readers open again by
 * path. open() drops any earlier copy, creates the file, settles its path and then moves the data
 * in pieces of up to 65,536 bytes. Failures go through fail(), which records the reason and
 * releases everything through close().
 */
#include "platform/spool_input.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/signals.h"

namespace platform {

namespace {

std::string temporary_folder() {
    const char* dir = std::getenv("TMPDIR");
    return dir && *dir ? dir : "/tmp";
}

bool write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            // With termination pending, the EINTR is left in errno, which is how open() comes to
            // report "Interrupted".
            if (errno == EINTR && !termination_requested()) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

int nameless_file() {
    const std::string dir = temporary_folder();
    int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    std::string name = dir + "/spool-XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    // The open descriptor keeps the unlinked file alive; its storage is freed once the last
    // descriptor is closed.
    if (fd >= 0) ::unlink(name.c_str());
    return fd;
}

bool SpooledInput::fail(const char* reason) {
    // The reason is read before close(), whose system calls may overwrite errno; close() leaves
    // error_ alone, so the text survives.
    error_ = reason ? reason : std::strerror(errno);
    close();
    return false;
}

bool SpooledInput::open(int fd) {
    close();
    error_.clear();
    fd_ = nameless_file();
    if (fd_ < 0) return fail(nullptr);
    // The copy is opened again by its readers; the process's own view of its
    // descriptors gives the nameless file a name. Without it, the copy keeps a
    // private name until close.
    path_ = "/proc/self/fd/" + std::to_string(fd_);
    if (::access(path_.c_str(), R_OK) != 0) {
        ::close(fd_);
        named_ = temporary_folder() + "/spool-XXXXXX";
        fd_ = ::mkostemp(named_.data(), O_CLOEXEC);
        if (fd_ < 0) {
            named_.clear();
            return fail(nullptr);
        }
        path_ = named_;
    }
    std::vector<char> buffer(1 << 16);
    for (;;) {
        // A signal that came before the read began would not end it.
        if (termination_requested()) return fail("Interrupted");
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR && !termination_requested()) continue;
            return fail(errno == EINTR ? "Interrupted" : nullptr);
        }
        if (!write_all(fd_, buffer.data(), static_cast<std::size_t>(n)))
            return fail(errno == EINTR ? "Interrupted" : nullptr);
        // Counted only once write_all() has stored the whole piece, so size() never runs ahead of
        // the file.
        size_ += static_cast<std::uint64_t>(n);
    }
    return true;
}

void SpooledInput::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!named_.empty()) ::unlink(named_.c_str());
    named_.clear();
    path_.clear();
    size_ = 0;
}

}  // namespace platform
