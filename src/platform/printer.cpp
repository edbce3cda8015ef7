#include "platform/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/process.h"
#include "platform/signals.h"
#include "platform/spool_input.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int port_count = 2;
// What the port buffers before it must hand bytes on.
constexpr std::size_t block = 4096;
// How much of a spooler's standard error is looked at for its first line.
constexpr std::size_t message_bytes = 1024;

// How bytes the port has taken can be seen to move on.
enum class Queue : std::uint8_t {
    none,  // a file, or a device that does not tell
    pipe,  // a FIFO or a spooler's pipe: what its reader has not read yet
    line,  // a terminal line: what it has not sent yet
};

struct Port {
    int fd = -1;
    Queue queue = Queue::none;
    Child spooler;          // the command of a "|command" port
    int error_fd = -1;      // the command's standard error, a nameless file
    bool closing = false;   // the job's connection is closed; its command runs on
    bool lost = false;      // bytes of the closing job never went out
    std::vector<unsigned char> buffer;
    std::size_t room = block;  // bytes the buffer may hold now
    std::string message;       // first line of the last command's standard error
    std::optional<ChildEnd> command_end;  // how the last job's command ended
    std::string target;        // stands in for the port's variable when set
    bool gone = false;         // the command ended before the job did, and was reaped
    std::uint64_t offers = 0;
    std::chrono::milliseconds end_waited{0};  // slices waited for the command since the last time-out
};

Port ports[port_count];
std::chrono::milliseconds port_timeout{3000};

bool valid(int printer) { return printer >= 0 && printer < port_count; }

std::string port_target(int printer) {
    if (!ports[printer].target.empty()) return ports[printer].target;
    const char* name = printer == 0 ? "LPT1" : "LPT2";
    const char* value = std::getenv(name);
    if (value && *value) return value;
    return printer == 0 ? "/dev/lp0" : "/dev/lp1";
}

// A missing path may be made as a file, except among the devices: a printer
// under /dev that is not there is a printer that does not answer. A dangling
// link is not followed to make its target.
bool may_create(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 || errno != ENOENT) return false;
    const std::size_t slash = path.rfind('/');
    const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    char resolved[PATH_MAX];
    if (!::realpath(parent.c_str(), resolved)) return false;
    const std::string_view dir = resolved;
    return dir != "/dev" && !dir.starts_with("/dev/");
}

Queue queue_of(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return Queue::none;
    if (S_ISFIFO(st.st_mode)) return Queue::pipe;
    if (S_ISCHR(st.st_mode) && ::isatty(fd)) return Queue::line;
    return Queue::none;
}

// Bytes the port holds that have not moved on yet; -1 when it cannot say.
long queued_bytes(const Port& port) {
    int n = 0;
    if (port.queue == Queue::pipe && ::ioctl(port.fd, FIONREAD, &n) == 0) return n;
    if (port.queue == Queue::line && ::ioctl(port.fd, TIOCOUTQ, &n) == 0) return n;
    return -1;
}

// Starts the spooler with the job on its standard input. Its standard output
// would land on our screen, so it goes to /dev/null; its standard error is
// kept for the message of a failed job.
bool start_spooler(Port& port, const std::string& command) {
    int job[2];
    if (::pipe2(job, O_CLOEXEC) != 0) return false;
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const int error = nameless_file();
    // Its own process group, so that a program ending on a signal can end
    // the spooler and what the spooler started with it.
    port.spooler.own_group = true;
    const bool started =
        start_shell_command(command, {job[0], null, error >= 0 ? error : null}, port.spooler);
    ::close(job[0]);
    if (null >= 0) ::close(null);
    if (!started) {
        ::close(job[1]);
        if (error >= 0) ::close(error);
        return false;
    }
    ::fcntl(job[1], F_SETFL, ::fcntl(job[1], F_GETFL) | O_NONBLOCK);
    port.fd = job[1];
    port.queue = Queue::pipe;
    port.error_fd = error;
    return true;
}

void forget_spooler(Port& port) {
    // A program that must end leaves no spooler of its job behind.
    if (termination_requested()) end_child_group(port.spooler);
    release_child(port.spooler);
    if (port.error_fd >= 0) ::close(port.error_fd);
    port.error_fd = -1;
    port.closing = false;
    port.gone = false;
}

bool open_port(int printer) {
    Port& port = ports[printer];
    if (port.fd >= 0) return true;
    // The last job's command still running holds up no new job.
    if (port.closing) forget_spooler(port);
    reap_released_children();
    // A spooler that stops reading must give a time-out, not kill us.
    ::signal(SIGPIPE, SIG_IGN);
    port.buffer.clear();
    port.room = block;
    port.message.clear();
    port.command_end.reset();
    const std::string target = port_target(printer);
    if (target[0] == '|') return start_spooler(port, target.substr(1));
    // Non-blocking, so a FIFO without a reader fails at once; appending, so a
    // file standing in for a printer collects every side.
    int flags = O_WRONLY | O_NONBLOCK | O_APPEND | O_CLOEXEC | O_NOCTTY;
    if (may_create(target)) flags |= O_CREAT;
    port.fd = ::open(target.c_str(), flags, 0666);
    if (port.fd < 0) return false;
    port.queue = queue_of(port.fd);
    return true;
}

// Waits a little for the port to take bytes again.
void wait_for_port(const Port& port, std::chrono::milliseconds left, bool& said_ready) {
    const int step = static_cast<int>(std::min<long long>(left.count(), 20));
    // A device without poll support (the parallel-port driver) reports ready
    // at once however busy it is: wait a step before trying again instead of
    // spinning until the time-out.
    if (said_ready) {
        ::usleep(static_cast<useconds_t>(step) * 1000);
        said_ready = false;
        return;
    }
    pollfd p{port.fd, POLLOUT, 0};
    if (::poll(&p, 1, step) > 0) said_ready = (p.revents & POLLOUT) != 0;
}

void spooler_gone(Port& port);

enum class Drained : std::uint8_t {
    reached,  // the buffer is empty (to_empty) or has room for one more byte
    paused,   // bytes moved, the slice is over, and some are left
    stuck,    // nothing moved within the time-out, the port failed, or a signal came
};

// Writes what the port takes until the buffer is empty (to_empty) or has
// room for one more byte, or until the slice is over once some byte has
// moved. Stuck when the port took nothing at all within the time-out.
Drained drain(Port& port, bool to_empty, Clock::time_point slice_end = Clock::time_point::max()) {
    auto reached = [&] { return to_empty ? port.buffer.empty() : port.buffer.size() < port.room; };
    auto deadline = Clock::now() + port_timeout;
    long queued = queued_bytes(port);
    std::size_t chunk = port.buffer.size();
    bool said_ready = false;
    bool moved = false;
    while (!reached()) {
        if (moved && Clock::now() >= slice_end) return Drained::paused;
        const ssize_t n = ::write(port.fd, port.buffer.data(), std::min(chunk, port.buffer.size()));
        if (n > 0) {
            port.buffer.erase(port.buffer.begin(), port.buffer.begin() + n);
            port.room = block;
            chunk = port.buffer.size();
            queued = queued_bytes(port);
            deadline = Clock::now() + port_timeout;
            said_ready = false;
            moved = true;
            continue;
        }
        if (n < 0 && errno == EINTR) {
            if (termination_requested()) return Drained::stuck;
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {  // reader gone, device error
            if (errno == EPIPE) spooler_gone(port);
            return Drained::stuck;
        }
        // Full. A smaller write may fit where this one did not: a pipe takes
        // up to PIPE_BUF bytes only whole.
        if (chunk > 1) {
            chunk /= 2;
            continue;
        }
        chunk = port.buffer.size();
        // Bytes leaving the pipe or line are the port taking them, although
        // the system lets us write again only once a whole page is free;
        // they make room in our buffer.
        const long now_queued = queued_bytes(port);
        if (now_queued >= 0 && queued >= 0 && now_queued < queued) {
            port.room += static_cast<std::size_t>(queued - now_queued);
            deadline = Clock::now() + port_timeout;
            moved = true;
        }
        queued = now_queued;
        if (reached()) break;
        if (termination_requested()) return Drained::stuck;
        const auto now = Clock::now();
        if (moved && now >= slice_end) return Drained::paused;
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
        if (left.count() <= 0) return Drained::stuck;
        if (moved) left = std::min(left, std::chrono::ceil<std::chrono::milliseconds>(slice_end - now));
        wait_for_port(port, left, said_ready);
    }
    return Drained::reached;
}

// The first line of the text at the start of a file, for an error box.
std::string first_line(int fd) {
    std::string text(message_bytes, '\0');
    const ssize_t n = ::pread(fd, text.data(), text.size(), 0);
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    const std::size_t end = text.find('\n');
    if (end != std::string::npos) {
        text.resize(end);
    } else if (text.size() == message_bytes) {
        // Cut off: no half character at the end.
        std::size_t keep = text.size();
        while (keep > 0 && (static_cast<unsigned char>(text[keep - 1]) & 0xC0) == 0x80) --keep;
        if (keep > 0 && static_cast<unsigned char>(text[keep - 1]) >= 0xC0) text.resize(keep - 1);
    }
    std::string line = host_name_to_cp437(text);
    for (char& c : line) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) c = ' ';
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

// A spooler that closed the job's pipe before its end has ended, or soon
// will: how it ended is the reason, kept with its first words.
void spooler_gone(Port& port) {
    if (port.spooler.pid < 0) return;
    ChildEnd end;
    if (wait_child(port.spooler, port_timeout, end) != WaitResult::ended) return;
    port.command_end = end;
    port.gone = true;
    if (port.error_fd >= 0) port.message = first_line(port.error_fd);
}

}  // namespace

std::uint8_t printer_print_char(int printer, std::uint8_t byte) {
    if (!valid(printer)) return printer_status_timeout;
    Port& port = ports[printer];
    ++port.offers;
    if (!open_port(printer)) return printer_status_timeout;
    if (port.buffer.size() >= port.room && drain(port, false) != Drained::reached)
        return printer_status_timeout;
    port.buffer.push_back(byte);
    return printer_status_selected;
}

std::uint8_t printer_flush(int printer) {
    if (!valid(printer)) return printer_status_timeout;
    Port& port = ports[printer];
    if (port.buffer.empty()) return printer_status_selected;
    if (port.fd < 0) return printer_status_timeout;
    return drain(port, true) == Drained::reached ? printer_status_selected : printer_status_timeout;
}

FlushPiece printer_flush_for(int printer, std::chrono::milliseconds slice) {
    if (!valid(printer)) return {printer_status_timeout, 0};
    Port& port = ports[printer];
    if (port.buffer.empty()) return {printer_status_selected, 0};
    if (port.fd < 0) return {printer_status_timeout, port.buffer.size()};
    const Drained d = drain(port, true, Clock::now() + slice);
    return {d == Drained::stuck ? printer_status_timeout : printer_status_selected, port.buffer.size()};
}

namespace {

PortEnd end_job(int printer, std::chrono::milliseconds wait) {
    if (!valid(printer)) return PortEnd::failed;
    Port& port = ports[printer];
    if (!port.closing) {
        port.end_waited = std::chrono::milliseconds(0);
        port.lost = !port.buffer.empty();
        port.buffer.clear();
        port.room = block;
        if (port.fd >= 0) ::close(port.fd);
        port.fd = -1;
        port.queue = Queue::none;
        if (port.spooler.pid < 0 && !port.gone) return port.lost ? PortEnd::failed : PortEnd::done;
        port.closing = true;
    }
    ChildEnd end;
    if (port.gone) {
        end = *port.command_end;  // reaped when it stopped taking bytes
    } else {
        if (wait_child(port.spooler, wait, end) != WaitResult::ended) return PortEnd::timed_out;
        if (port.error_fd >= 0) port.message = first_line(port.error_fd);
        port.command_end = end;
    }
    forget_spooler(port);
    return port.lost || !end.succeeded() ? PortEnd::failed : PortEnd::done;
}

}  // namespace

PortEnd printer_end_job(int printer) { return end_job(printer, port_timeout); }

PortEnd printer_end_job_for(int printer, std::chrono::milliseconds slice) {
    const PortEnd end = end_job(printer, slice);
    if (end != PortEnd::timed_out) return end;
    Port& port = ports[printer];
    port.end_waited += slice;
    if (port.end_waited < port_timeout) return PortEnd::waiting;
    port.end_waited = std::chrono::milliseconds(0);
    return PortEnd::timed_out;
}

void printer_abandon_job(int printer) {
    if (valid(printer) && ports[printer].closing) forget_spooler(ports[printer]);
}

std::string printer_command_message(int printer) {
    return valid(printer) ? ports[printer].message : std::string();
}

bool printer_close(int printer) {
    for (;;) {
        const PortEnd end = printer_end_job(printer);
        if (end != PortEnd::timed_out) return end == PortEnd::done;
        if (termination_requested()) {
            printer_abandon_job(printer);
            return false;
        }
    }
}

std::optional<ChildEnd> printer_command_end(int printer) {
    return valid(printer) ? ports[printer].command_end : std::nullopt;
}

void set_port_target(int printer, std::string target) {
    if (valid(printer)) ports[printer].target = std::move(target);
}

std::uint64_t printer_offers(int printer) { return valid(printer) ? ports[printer].offers : 0; }

void set_printer_timeout(std::chrono::milliseconds timeout) { port_timeout = timeout; }

}  // namespace platform
