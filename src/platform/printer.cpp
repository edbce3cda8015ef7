#include "platform/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace platform {

namespace {

constexpr int port_count = 2;
constexpr std::size_t buffer_size = 4096;

struct Port {
    int fd = -1;
    pid_t child = -1;  // the spooler of a "|command" port
    std::size_t used = 0;
    std::uint64_t offers = 0;
    unsigned char buffer[buffer_size];
};

Port ports[port_count];
std::chrono::milliseconds port_timeout{3000};

std::string port_target(int printer) {
    const char* name = printer == 0 ? "LPT1" : "LPT2";
    const char* value = std::getenv(name);
    if (value && *value) return value;
    return printer == 0 ? "/dev/lp0" : "/dev/lp1";
}

// Starts the spooler with the job on its standard input; its own output would
// land on our screen, so it goes to /dev/null.
bool start_command(Port& port, const std::string& command) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid == 0) {
        dup2(fds[0], 0);
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        signal(SIGPIPE, SIG_DFL);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[0]);
    fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);
    port.fd = fds[1];
    port.child = pid;
    return true;
}

bool open_port(int printer) {
    Port& port = ports[printer];
    if (port.fd >= 0) return true;
    // A spooler that stops reading must give a time-out, not kill us.
    signal(SIGPIPE, SIG_IGN);
    std::string target = port_target(printer);
    if (target[0] == '|') return start_command(port, target.substr(1));
    // Non-blocking, so a FIFO without a reader fails at once; appending, so a
    // file standing in for a printer collects every side.
    port.fd = open(target.c_str(), O_WRONLY | O_NONBLOCK | O_APPEND | O_CLOEXEC);
    return port.fd >= 0;
}

// Writes as much of the buffer as the port takes before the deadline; true
// when it is empty.
bool drain(Port& port) {
    auto deadline = std::chrono::steady_clock::now() + port_timeout;
    std::size_t done = 0;
    bool said_ready = false;  // poll reported the port writable before this write
    while (done < port.used) {
        ssize_t n = write(port.fd, port.buffer + done, port.used - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            said_ready = false;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) break;  // reader gone, device error
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        const int step = static_cast<int>(std::min<long long>(left.count(), 20));
        // A device without poll support (the parallel-port driver) reports
        // ready at once however busy it is: wait a step before trying again
        // instead of spinning until the time-out.
        if (said_ready) {
            usleep(static_cast<useconds_t>(step) * 1000);
            said_ready = false;
            continue;
        }
        pollfd p{port.fd, POLLOUT, 0};
        if (poll(&p, 1, step) < 0 && errno != EINTR) break;
        if (p.revents & (POLLERR | POLLNVAL)) break;
        said_ready = (p.revents & POLLOUT) != 0;
    }
    std::copy(port.buffer + done, port.buffer + port.used, port.buffer);
    port.used -= done;
    return port.used == 0;
}

bool valid(int printer) { return printer >= 0 && printer < port_count; }

}  // namespace

std::uint8_t printer_print_char(int printer, std::uint8_t byte) {
    if (!valid(printer)) return printer_status_timeout;
    Port& port = ports[printer];
    ++port.offers;
    if (!open_port(printer)) return printer_status_timeout;
    if (port.used == buffer_size && !drain(port) && port.used == buffer_size)
        return printer_status_timeout;
    port.buffer[port.used++] = byte;
    return printer_status_selected;
}

std::uint8_t printer_flush(int printer) {
    if (!valid(printer)) return printer_status_timeout;
    Port& port = ports[printer];
    if (port.used == 0) return printer_status_selected;
    if (port.fd < 0 && !open_port(printer)) return printer_status_timeout;
    return drain(port) ? printer_status_selected : printer_status_timeout;
}

bool printer_close(int printer) {
    if (!valid(printer)) return false;
    Port& port = ports[printer];
    bool ok = port.used == 0;
    port.used = 0;
    if (port.fd >= 0) close(port.fd);
    port.fd = -1;
    if (port.child > 0) {
        int status = 0;
        while (waitpid(port.child, &status, 0) < 0 && errno == EINTR) {
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ok = false;
        port.child = -1;
    }
    return ok;
}

std::uint64_t printer_offers(int printer) { return valid(printer) ? ports[printer].offers : 0; }

void set_printer_timeout(std::chrono::milliseconds timeout) { port_timeout = timeout; }

}  // namespace platform
