#pragma once
// What the platform tests share: a scratch folder, and a look at our children.
#include <sys/wait.h>

#include <string>

#include "support/files.h"

namespace platform_test {

// A scratch folder for one test, removed with everything in it afterwards.
class Scratch {
public:
    [[nodiscard]] std::string path(const std::string& name) const { return dir_ / name; }

    // Writes a file of exactly these bytes; returns its path.
    std::string write(const std::string& name, const std::string& bytes) const {
        const std::string p = path(name);
        support::write_file(p, bytes);
        return p;
    }

    [[nodiscard]] static std::string read(const std::string& p) { return support::read_file(p); }

private:
    support::TempDir dir_{"platform_test"};
};

// No child of ours has ended without being reaped (children still running,
// from this test or an earlier one, are fine). Reaps one that has, so look
// only once per check.
inline bool no_zombie_children() {
    int status;
    return ::waitpid(-1, &status, WNOHANG) <= 0;
}

}  // namespace platform_test
