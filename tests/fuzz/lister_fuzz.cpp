// kiro's option parser and file pattern resolution on any DDEFS value and
// arguments, over drives mapped to temporary folders (one of them missing,
// so not ready): a run never crashes and leaves the working directory, the
// current drive and every drive's current directory as it found them.
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "lister/run.h"
#include "platform/dos.h"

namespace {

namespace dos = platform::dos;

std::FILE* sink = nullptr;
constexpr std::array<int, 3> drives = {2, 3, 4};  // C: D: E:

void start() {
    const std::string root = fuzz::scratch_dir();
    namespace fs = std::filesystem;
    for (const char* d : {"c/SUB/deeper", "c/Long Folder Name", "d/DIR"}) fs::create_directories(root + "/" + d);
    for (const char* f : {"c/A.TXT", "c/README.ROS", "c/longfilename.text", "c/SUB/X.EXE",
                          "c/SUB/Y.ZIP", "d/D1.DAT", "d/DIR/e.arj"})
        fuzz::write_file(root + "/" + f, "data");
    setenv("DOS_DRIVES", ("C=" + root + "/c;D=" + root + "/d,DATADISK.001;E=" + root + "/missing").c_str(), 1);
    unsetenv("HOSTNAME");
    unsetenv("NO_COLOR");
    if (chdir((root + "/c/SUB").c_str()) != 0) std::abort();
    dos::reload_drive_map();
    sink = std::fopen("/dev/null", "w");
}

struct Place {
    std::string cwd;
    int drive = -1;
    std::array<std::string, drives.size()> dirs;
    bool operator==(const Place&) const = default;
};

Place where() {
    Place p;
    char buf[4096];
    p.cwd = ::getcwd(buf, sizeof buf) ? buf : "?";
    p.drive = dos::current_drive();
    for (std::size_t i = 0; i < drives.size(); ++i) dos::current_directory(drives[i], p.dirs[i]);
    return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool started = (start(), true);
    (void)started;
    if (size > 1024) return -1;
    // Line 1 is DDEFS, each further line one argument.
    std::vector<std::string> pieces(1);
    for (std::size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\n' || c == '\0')
            pieces.emplace_back();
        else
            pieces.back() += c;
    }
    if (pieces.size() > 9) return -1;
    setenv("DDEFS", pieces[0].c_str(), 1);
    const std::vector<std::string> args(pieces.begin() + 1, pieces.end());

    const Place before = where();
    lister::run(args, sink);
    if (const Place after = where(); !(after == before)) {
        for (const Place* p : {&before, &after})
            std::fprintf(stderr, "%s: cwd %s drive %d C:\\%s D:\\%s E:\\%s\n",
                         p == &before ? "before" : "after", p->cwd.c_str(), p->drive,
                         p->dirs[0].c_str(), p->dirs[1].c_str(), p->dirs[2].c_str());
        fuzz::fail("a run left a directory changed");
    }
    return 0;
}
