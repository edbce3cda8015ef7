// Writes foldrex-print's bash completion, made from its option table, to
// standard output: run by the build, which installs what it writes.
#include "batch/options.h"
#include "platform/standard_streams.h"

int main() {
    platform::write_standard(platform::StandardStream::output, batch::bash_completion());
    return 0;
}
