// foldrex-print on the 500-page booklet (125 sheets), in-process: to PDF for
// a duplex printer and as the two side files, to PCL, to Epson graphics, and
// the proof pictures of one sheet and of all 250 sides. bench/foldrex_print.md
// has the figures and the yardstick pipeline next to them.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "batch/run.h"

namespace {

struct WorkDir {
    std::string path;
    WorkDir() {
        char pattern[] = "/tmp/foldrex_print_bench_XXXXXX";
        path = mkdtemp(pattern);
    }
    ~WorkDir() { std::filesystem::remove_all(path); }
};

const WorkDir& work() {
    static WorkDir dir;
    return dir;
}

// The engine benchmark's document: 27,449 lines of 70 characters with CR LF,
// 500 pages of 55 lines.
const std::string& booklet_file() {
    static const std::string path = [] {
        std::string p = work().path + "/booklet.txt";
        std::ofstream out(p, std::ios::binary);
        for (int i = 0; i < 27449; ++i)
            out << std::string(70, static_cast<char>('a' + i % 26)) << "\r\n";
        return p;
    }();
    return path;
}

std::uintmax_t size_of(const std::string& path) {
    std::error_code ec;
    const auto n = std::filesystem::file_size(path, ec);
    return ec ? 0 : n;
}

void print(benchmark::State& state, std::vector<std::string> options,
           std::vector<std::string> outputs) {
    batch::Host host;
    host.write_error = [](std::string_view) {};
    host.write_output = [](std::string_view) {};
    host.read_line = [](std::string&) { return false; };
    host.program_folder = work().path;  // no settings file there: the defaults
    const std::string base = work().path + "/out";
    options.insert(options.end(), {"-q", "-o", base, booklet_file()});
    for (auto _ : state)
        if (batch::run(options, host) != 0) state.SkipWithError("foldrex-print failed");
    std::uintmax_t bytes = 0;
    for (const auto& o : outputs) bytes += size_of(base + o);
    state.counters["bytes_written"] = static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

}  // namespace

BENCHMARK_CAPTURE(print, pdf_duplex, {"-P", "pdf", "--duplex"}, {".pdf"})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(print, pdf_two_sides, {"-P", "pdf"}, {".one.pdf", ".two.pdf"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(print, laserjet_duplex, {"-P", "laserjet", "--duplex"}, {".pcl"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(print, laserjet_two_sides, {"-P", "laserjet"}, {".one", ".two"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(print, epson24_two_sides, {"-P", "epson24"}, {".one", ".two"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(print, pdf_one_sheet_with_proofs,
                  {"-P", "pdf", "--sheets=1", "--proof", "/tmp/foldrex_print_bench_proofs"},
                  {".one.pdf", ".two.pdf"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(print, pdf_duplex_with_all_proofs,
                  {"-P", "pdf", "--duplex", "--proof", "/tmp/foldrex_print_bench_proofs"}, {".pdf"})
    ->Unit(benchmark::kMillisecond);
