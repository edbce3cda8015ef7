// The document reader: a whole document read character by character, as the
// analysis reads it, in its PC form (code page 437, CR LF) and in its host
// form (UTF-8, LF); and the whole-content scan that chooses the charset.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/text_file.h"

namespace {

struct WorkDir {
    std::string path;
    WorkDir() {
        char pattern[] = "/tmp/text_file_bench_XXXXXX";
        path = mkdtemp(pattern);
    }
    ~WorkDir() { std::filesystem::remove_all(path); }
};

const std::string& work_dir() {
    static WorkDir dir;
    return dir.path;
}

// 27,449 lines of 70 columns (the 500-page document), each holding one
// accented letter: as code page 437 with CR LF, or UTF-8 with LF.
std::string document(bool host_form) {
    const std::string path = work_dir() + (host_form ? "/utf8_lf.txt" : "/cp437_crlf.txt");
    if (!std::filesystem::exists(path)) {
        std::ofstream out(path, std::ios::binary);
        const std::string accent = host_form ? "\xC3\xA9" : "\x82";
        const std::string end = host_form ? "\n" : "\r\n";
        for (int i = 0; i < 27449; ++i)
            out << "Line " << 100000 + i << " caf" << accent
                << " of the test document, with words enough to fill." << end;
    }
    return path;
}

void read_whole(benchmark::State& state, bool host_form) {
    const std::string path = document(host_form);
    platform::TextFile file;
    platform::CharsetDecision decision;
    std::uint64_t chars = 0;
    for (auto _ : state) {
        if (file.open(path, decision) != platform::OpenStatus::ok) state.SkipWithError("open");
        for (int c; (c = file.next()) >= 0;) ++chars;
        benchmark::DoNotOptimize(chars);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}

void BM_ReadPcForm(benchmark::State& state) { read_whole(state, false); }
void BM_ReadHostForm(benchmark::State& state) { read_whole(state, true); }

// Opening with no decision kept reads the whole file once to choose.
void BM_CharsetScan(benchmark::State& state) {
    const std::string path = work_dir() + "/scan.txt";
    if (!std::filesystem::exists(path)) {
        std::ofstream out(path, std::ios::binary);
        const std::string line = "plain text with one caf\xC3\xA9 on each line of it, and more words\n";
        for (std::size_t n = 0; n < (64u << 20); n += line.size()) out << line;
    }
    platform::TextFile file;
    for (auto _ : state) {
        platform::CharsetDecision fresh;
        if (file.open(path, fresh) != platform::OpenStatus::ok) state.SkipWithError("open");
        benchmark::DoNotOptimize(fresh.charset);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}

}  // namespace

BENCHMARK(BM_ReadPcForm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadHostForm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CharsetScan)->Unit(benchmark::kMillisecond);
