// Throughput of the document analysis next to a plain buffered read, and a
// whole 500-page (125-sheet) booklet printed to files on each printer.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/document.h"
#include "engine/geometry.h"
#include "engine/job.h"
#include "engine/print_run.h"
#include "engine/settings.h"
#include "platform/dos.h"

namespace {

// A private folder for the documents and the side files, removed at the end.
struct WorkDir {
    std::string path;
    WorkDir() {
        char pattern[] = "/tmp/engine_bench_XXXXXX";
        path = mkdtemp(pattern);
    }
    ~WorkDir() { std::filesystem::remove_all(path); }
};

std::string work_dir() {
    static WorkDir dir;
    return dir.path;
}

// 27,449 lines of 70 characters: 500 pages of 55 lines, the last one short.
const std::string& booklet_file() {
    static std::string path = [] {
        std::string p = work_dir() + "/booklet.txt";
        std::ofstream out(p, std::ios::binary);
        std::string line;
        for (int i = 0; i < 27449; ++i) {
            line.assign(70, static_cast<char>('a' + i % 26));
            out << line << "\r\n";
        }
        return p;
    }();
    return path;
}

// The 500-page document with characters beyond ASCII on every line, as the
// PC writes it (code page 437, CR LF) and as this host does (UTF-8, LF):
// 66 letters, then e acute, one half, a box-drawing rule and alpha.
std::string accented_booklet(const char* name, const std::string& accents, const char* end) {
    std::string p = work_dir() + "/" + name;
    std::ofstream out(p, std::ios::binary);
    std::string line;
    for (int i = 0; i < 27449; ++i) {
        line.assign(66, static_cast<char>('a' + i % 26));
        out << line << accents << end;
    }
    return p;
}

const std::string& booklet_cp437_crlf_file() {
    static std::string path = accented_booklet("pc.txt", "\x82\xab\xc4\xe0", "\r\n");
    return path;
}

const std::string& booklet_utf8_lf_file() {
    static std::string path =
        accented_booklet("host.txt", "\xc3\xa9\xc2\xbd\xe2\x94\x80\xce\xb1", "\n");
    return path;
}

// 2 MB in lines of 4,000 characters, most of them cut off in truncate mode.
const std::string& long_lines_file() {
    static std::string path = [] {
        std::string p = work_dir() + "/long.txt";
        std::ofstream out(p, std::ios::binary);
        std::string line(3998, 'w');
        for (int i = 0; i < 2 * 1024 * 1024 / 4000; ++i) out << line << "\r\n";
        return p;
    }();
    return path;
}

void use_document(engine::Job& job, const std::string& path) {
    job.document.name = path;
    engine::invalidate_analysis(job.document);
}

void analyse(benchmark::State& state, const std::string& path) {
    engine::Job job;
    use_document(job, path);
    for (auto _ : state) {
        engine::invalidate_analysis(job.document);
        if (engine::open_document(job) < 0 || engine::analyse_document(job) < 0)
            state.SkipWithError("analysis failed");
        engine::close_document(job.document);
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
    state.counters["pages"] = job.document.analysis.page_count;
}

void plain_read(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        long sum = 0;
        for (int c; (c = getc_unlocked(f)) != EOF;) sum += c;
        std::fclose(f);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

void BM_AnalyseBooklet(benchmark::State& state) { analyse(state, booklet_file()); }
void BM_PlainReadBooklet(benchmark::State& state) { plain_read(state, booklet_file()); }
void BM_AnalyseBookletCp437CrLf(benchmark::State& state) { analyse(state, booklet_cp437_crlf_file()); }
void BM_AnalyseBookletUtf8Lf(benchmark::State& state) { analyse(state, booklet_utf8_lf_file()); }
void BM_AnalyseLongLinesTruncated(benchmark::State& state) { analyse(state, long_lines_file()); }
void BM_PlainReadLongLines(benchmark::State& state) { plain_read(state, long_lines_file()); }

// A whole print run of the 125-sheet booklet to the two side files.
void BM_PrintBooklet(benchmark::State& state) {
    engine::Job job;
    const int printer = static_cast<int>(state.range(0));
    engine::set_printer(job, static_cast<std::uint8_t>(printer == 3 ? 0 : printer), printer == 3);
    job.settings.output_port = engine::OutputPort::files;
    std::string base = work_dir() + "/out";
    job.settings.output_file_name = base;
    use_document(job, booklet_file());
    // The engine's own operator: no prompts, nobody stops the run.
    for (auto _ : state) {
        if (engine::open_document(job) < 0 || engine::analyse_document(job) < 0 ||
            engine::print_booklet(job) < 0)
            state.SkipWithError("print run failed");
        engine::close_document(job.document);
    }
    std::int64_t bytes = static_cast<std::int64_t>(std::filesystem::file_size(base + ".one") +
                                                   std::filesystem::file_size(base + ".two"));
    state.counters["bytes_written"] = static_cast<double>(bytes);
    state.SetBytesProcessed(state.iterations() * bytes);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_kib"] = static_cast<double>(usage.ru_maxrss);
}

BENCHMARK(BM_AnalyseBooklet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReadBooklet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyseBookletCp437CrLf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyseBookletUtf8Lf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyseLongLinesTruncated)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReadLongLines)->Unit(benchmark::kMillisecond);
// 0 LaserJet, 1 Epson 9 pin, 2 Epson 24 pin, 3 DeskJet.
BENCHMARK(BM_PrintBooklet)->Arg(0)->Arg(3)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
