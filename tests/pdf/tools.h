#pragma once
// Runs the PDF tools of the set-up (pdftotext, pdfinfo, pdffonts) on files
// the tests make, and reads PNG files back through cairo.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace pdf_test {

// Standard output of the command; "" when it cannot be started.
inline std::string run_tool(std::vector<std::string> argv, int* status = nullptr) {
    int fds[2];
    if (pipe(fds) != 0) return "";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string out;
    char buf[4096];
    ssize_t n;
    while (rc == 0 && (n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int st = -1;
    if (rc == 0) waitpid(pid, &st, 0);
    if (status) *status = st;
    return out;
}

// The text of one page of a PDF file, as pdftotext reads it; with a crop box
// (points) only the text inside it.
inline std::string page_text(const std::string& file, int page, double x = -1, double y = 0,
                             double w = 0, double h = 0) {
    std::vector<std::string> argv = {"pdftotext", "-q", "-f", std::to_string(page), "-l",
                                     std::to_string(page)};
    if (x >= 0) {
        // pdftotext crops in pixels at its resolution: 72 dpi makes them points.
        const std::vector<std::string> crop = {
            "-r", "72", "-x", std::to_string(int(x)), "-y", std::to_string(int(y)),
            "-W", std::to_string(int(w)), "-H", std::to_string(int(h))};
        argv.insert(argv.end(), crop.begin(), crop.end());
    }
    argv.push_back(file);
    argv.push_back("-");
    return run_tool(argv);
}

// The value after "Label:" in pdfinfo's report.
inline std::string info(const std::string& file, const std::string& label) {
    std::string out = run_tool({"pdfinfo", file});
    auto at = out.find(label + ":");
    if (at == std::string::npos) return "";
    auto begin = out.find_first_not_of(' ', at + label.size() + 1);
    return out.substr(begin, out.find('\n', begin) - begin);
}

}  // namespace pdf_test
