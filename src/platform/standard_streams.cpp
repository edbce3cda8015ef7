/*
 * Reads and writes the standard descriptors directly with system calls, so no text waits in a
 * buffer of the process. The writers share one loop that carries on after partial writes, and file
 * copying feeds it piece by piece. An interrupted read gives up if a termination signal is
 * pending, while an interrupted write is repeated regardless.
 */
#include "platform/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/signals.h"

namespace platform {

namespace {

int descriptor(StandardStream stream) {
    switch (stream) {
    case StandardStream::input: return STDIN_FILENO;
    case StandardStream::output: return STDOUT_FILENO;
    case StandardStream::error: return STDERR_FILENO;
    }
    return STDERR_FILENO;
}

}  // namespace

bool is_terminal(StandardStream stream) { return isatty(descriptor(stream)) == 1; }

bool write_standard_whole(StandardStream stream, std::string_view text) {
    const int fd = descriptor(stream);
    while (!text.empty()) {
        ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A report that finds nowhere left to go is dropped.
void write_standard(StandardStream stream, std::string_view text) {
    (void)write_standard_whole(stream, text);
}

bool copy_file_to_standard(const std::string& path, StandardStream stream, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    std::vector<char> buffer(1 << 16);
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        // With termination pending, EINTR falls through to the next test and is reported as a
        // failed copy.
        if (n < 0 && errno == EINTR && !termination_requested()) continue;
        if (n < 0) {
            error = std::strerror(errno);
            ok = false;
        }
        if (n <= 0) break;
        const std::string_view piece(buffer.data(), static_cast<std::size_t>(n));
        if (!write_standard_whole(stream, piece)) {
            error = std::strerror(errno);
            ok = false;
            break;
        }
    }
    ::close(fd);
    return ok;
}

bool read_input_line(std::string& line) {
    line.clear();
    char c;
    for (;;) {
        // One byte at a time, so that nothing beyond the line end is taken from the descriptor and
        // lost to its next reader.
        ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR) {
            if (termination_requested()) return false;
            continue;
        }
        // A last line without a line end still counts: input ending after "abc" gives true with
        // "abc", and the next call gives false.
        if (n <= 0) return !line.empty();
        if (c == '\n') return true;
        line += c;
    }
}

}  // namespace platform
