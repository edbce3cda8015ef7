#pragma once
// Fixture directories for kiro and a runner for the built program.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <cctype>
#include <string>
#include <vector>

#include "support/files.h"

namespace kiro_test {

namespace fs = std::filesystem;

// A temporary directory removed with everything in it.
class TempDir : public support::TempDir {
public:
    TempDir() : support::TempDir("kiro_test") {}
};

// Seconds since 1970 of a UTC date and time (the tests run with TZ=UTC).
inline std::time_t utc(int year, int month, int day, int hour = 12, int minute = 0) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    return ::timegm(&tm);
}

// A file of the given size (sparse beyond its content) and stamp.
inline void make_file(const std::string& path, long long size = 0,
                      std::time_t stamp = utc(2001, 2, 3, 4, 5), const std::string& content = "") {
    {
        std::ofstream f(path, std::ios::binary);
        f << content;
    }
    if (size > static_cast<long long>(content.size())) ::truncate(path.c_str(), size);
    struct utimbuf times {stamp, stamp};
    ::utime(path.c_str(), &times);
}

inline void make_dir(const std::string& path, std::time_t stamp = utc(2001, 2, 3, 4, 5)) {
    fs::create_directories(path);
    struct utimbuf times {stamp, stamp};
    ::utime(path.c_str(), &times);
}

struct Result {
    std::string out;
    int code = -1;
};

inline std::string shell_quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs the built kiro in dir with drive C: mapped to root (dir by default).
// env: further "NAME=value" settings.
inline Result run_kiro(const std::string& dir, const std::vector<std::string>& args,
                       const std::vector<std::string>& env = {}, std::string drives = "") {
    if (drives.empty()) drives = "C=" + dir;
    std::string cmd = "cd " + shell_quoted(dir) +
                      " && env -u DDEFS -u HOSTNAME -u NO_COLOR TZ=UTC LINES=25 DOS_DRIVES=" +
                      shell_quoted(drives);
    for (const std::string& e : env) cmd += " " + shell_quoted(e);
    cmd += " " + shell_quoted(std::string(SUITE_BUILD_DIR) + "/kiro");
    for (const std::string& a : args) cmd += " " + shell_quoted(a);
    cmd += " </dev/null";
    Result r;
    if (std::FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
        int status = ::pclose(p);
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return r;
}

// SGR output made readable: {n} before a visible character whose PC colour
// differs from the one before ({n*} blinking); blanks carry no colour.
inline std::string decode_colours(const std::string& raw) {
    static const int pc_of_ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    std::string out;
    std::string current = "default", shown = "default";
    for (std::size_t i = 0; i < raw.size();) {
        if (raw.compare(i, 2, "\x1b[") == 0) {
            std::size_t m = raw.find('m', i);
            std::string params = raw.substr(i + 2, m - i - 2);
            int fg = -1;
            bool blink = false;
            std::size_t start = 0;
            while (start <= params.size()) {
                std::size_t semi = params.find(';', start);
                if (semi == std::string::npos) semi = params.size();
                int v = std::atoi(params.substr(start, semi - start).c_str());
                if (v >= 30 && v <= 37) fg = pc_of_ansi[v - 30];
                if (v >= 90 && v <= 97) fg = pc_of_ansi[v - 90] + 8;
                if (v == 5) blink = true;
                start = semi + 1;
            }
            current = fg < 0 && !blink ? "default" : std::to_string(fg < 0 ? 7 : fg) + (blink ? "*" : "");
            i = m + 1;
            continue;
        }
        char c = raw[i];
        if (c == '\n') {
            shown = "default";
        } else if (c != ' ' && current != shown) {
            if (current != "default") out += "{" + current + "}";
            shown = current;
        }
        out += c;
        ++i;
    }
    return out;
}

// The summary's free space and the time of the run vary: masked as # and
// "YYMM.DD HH:MM" (colour tags kept).
inline std::string mask_summary(std::string s) {
    for (std::size_t at = s.find("free on "); at != std::string::npos; at = s.find("free on ", at + 8)) {
        std::size_t end = at;
        if (end >= 4 && s.compare(end - 4, 4, "{15}") == 0) end -= 4;
        if (end == 0 || s[end - 1] != ' ') continue;
        --end;
        std::size_t begin = end;
        while (begin > 0 && (std::isdigit(static_cast<unsigned char>(s[begin - 1])) || s[begin - 1] == '-')) --begin;
        if (begin == end) continue;
        s.replace(begin, end - begin, "#");
        at = begin;
    }
    if (s.size() >= 14 && s.back() == '\n') {
        std::size_t time = s.size() - 6;  // HH:MM before the line end
        std::size_t p = time;
        if (p >= 3 && s.compare(p - 3, 3, "{9}") == 0) p -= 3;
        if (s[time + 2] == ':' && p >= 8 && s[p - 1] == ' ' && s[p - 4] == '.') {
            s.replace(time, 5, "HH:MM");
            s.replace(p - 8, 7, "YYMM.DD");
        }
    }
    return s;
}

}  // namespace kiro_test
