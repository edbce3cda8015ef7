#pragma once
// A look at the children of the test process.
#include <sys/wait.h>

namespace platform_test {

// No child of ours has ended without being reaped (children still running,
// from this test or an earlier one, are fine). Reaps one that has, so look
// only once per check.
inline bool no_zombie_children() {
    int status;
    return ::waitpid(-1, &status, WNOHANG) <= 0;
}

}  // namespace platform_test
