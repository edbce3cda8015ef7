// The lottery readers on any file: a form file of either kind, FREKW.DAT or
// VEERTIG2. A short or malformed file fails with the suite's error (the one
// the programs' error screens catch), never otherwise; what is read shows on
// its screen without a crash.
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <random>

#include "fuzz/fuzz_support.h"
#include "lottery/form_file.h"
#include "lottery/frequency.h"
#include "lottery/tickfill.h"
#include "lottery/viewer.h"
#include "platform/console.h"

namespace {

std::string base;

void start() {
    base = fuzz::scratch_dir();
    std::filesystem::create_directories(base + "/666");
    std::filesystem::create_directories(base + "/888");
    setenv("LOTTO_DIR", base.c_str(), 1);
    if (chdir(base.c_str()) != 0) std::abort();
    platform::start_headless();
}

// The file as the user's folder may hold it: the exact name or another case.
std::string stored_name(std::string name, bool other_case) {
    if (other_case)
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

void read_and_show(int which, bool other_case, const std::string& bytes) {
    using namespace lottery;
    switch (which) {
    case 0:
    case 1: {
        const FormKind kind = which == 0 ? FormKind::Lotto6 : FormKind::Lotto8;
        const std::string file = std::string("FORM1") + form_extension(kind);
        const std::string path = base + (kind == FormKind::Lotto6 ? "/666/" : "/888/") + stored_name(file, other_case);
        fuzz::write_file(path, bytes);
        const LottoForm form = read_form_file(kind, "FORM1");
        fuzz::check(form.joker.size() == joker_digits &&
                        form.numbers.size() == static_cast<std::size_t>(number_count(kind)),
                    "form read with the wrong number of values");
        if (kind == FormKind::Lotto6)
            show_lotto6(form, file);
        else
            show_lotto8(form, file);
        break;
    }
    case 2: {
        const std::string path = base + "/" + stored_name("FREKW.DAT", other_case);
        fuzz::write_file(path, bytes);
        draw_frequency_list(read_frequency_table());
        break;
    }
    default: {
        const std::string path = base + "/" + stored_name("VEERTIG2", other_case);
        fuzz::write_file(path, bytes);
        const NumberPool pool = load_number_pool();
        fuzz::check(pool.entries.size() <= static_cast<std::size_t>(pool_capacity), "pool too large");
        if (!pool.entries.empty()) {
            std::mt19937 generator(1);
            for (int i = 0; i < 8; ++i) draw_from_pool(pool, generator);
            fuzz::check(distinct_values(pool) >= 1, "a pool without values");
        }
        break;
    }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool started = (start(), true);
    (void)started;
    fuzz::Input in(data, size);
    const std::uint8_t choice = in.byte();
    const std::string bytes = in.rest();
    platform::reset_screen();
    try {
        read_and_show(choice % 4, (choice & 4) != 0, bytes);
    } catch (const lottery::LottoError&) {
        // The error the programs turn into their error screen.
    }
    // Each run starts from empty folders, whatever the last one failed on.
    for (const char* d : {"/666", "/888", ""})
        for (const auto& e : std::filesystem::directory_iterator(base + d))
            if (e.is_regular_file()) std::filesystem::remove(e.path());
    return 0;
}
