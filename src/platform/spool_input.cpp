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
        if (n < 0 && errno == EINTR && !termination_requested()) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool SpooledInput::spool(int descriptor, std::string& error) {
    remove();
    std::string name = temporary_folder() + "/foldrex-input-XXXXXX";
    // mkstemp makes it 0600: the text is the user's alone.
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    path_ = name;
    size_ = 0;
    std::vector<char> buffer(1 << 16);
    bool ok = true;
    for (;;) {
        if (termination_requested()) {
            error = "interrupted";
            ok = false;
            break;
        }
        const ssize_t n = ::read(descriptor, buffer.data(), buffer.size());
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            error = std::strerror(errno);
            ok = false;
            break;
        }
        if (!write_all(fd, buffer.data(), static_cast<std::size_t>(n))) {
            error = termination_requested() ? "interrupted" : std::strerror(errno);
            ok = false;
            break;
        }
        size_ += static_cast<std::uint64_t>(n);
    }
    if (::close(fd) != 0 && ok) {
        error = std::strerror(errno);
        ok = false;
    }
    if (!ok) remove();
    return ok;
}

void SpooledInput::remove() {
    if (!path_.empty()) ::unlink(path_.c_str());
    path_.clear();
    size_ = 0;
}

}  // namespace platform
