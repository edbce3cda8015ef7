#pragma once
// What the platform tests share: a scratch folder, and a look at our children.
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace platform_test {

// A scratch folder for one test, removed with everything in it afterwards.
class Scratch {
public:
    Scratch() {
        char pattern[] = "/tmp/platform_testXXXXXX";
        if (::mkdtemp(pattern)) dir_ = pattern;
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    [[nodiscard]] std::string path(const std::string& name) const { return dir_ + "/" + name; }

    // Writes a file of exactly these bytes; returns its path.
    std::string write(const std::string& name, const std::string& bytes) const {
        const std::string p = path(name);
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }

    [[nodiscard]] static std::string read(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::string dir_;
};

// No child of ours has ended without being reaped (children still running,
// from this test or an earlier one, are fine). Reaps one that has, so look
// only once per check.
inline bool no_zombie_children() {
    int status;
    return ::waitpid(-1, &status, WNOHANG) <= 0;
}

}  // namespace platform_test
