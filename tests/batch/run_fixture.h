#pragma once
// foldrex-print run in-process: a private folder for the document, the
// settings file and the output; the streams of the run caught in strings;
// and foldrex's own print of the same document for comparison.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "batch/run.h"
#include "engine/channel.h"
#include "engine/compose.h"
#include "engine/document.h"
#include "engine/imposition.h"
#include "engine/job.h"
#include "engine/operator.h"
#include "engine/print_run.h"
#include "engine/settings.h"
#include "platform/printer.h"
#include "support/environment.h"
#include "support/files.h"

namespace batch_test {

using support::read_file;
using support::write_file;

// Pages that say "page N", one page per form feed.
inline std::string numbered_pages(int pages) {
    std::string text;
    for (int p = 1; p <= pages; ++p) text += "page " + std::to_string(p) + "\f";
    return text;
}

class RunTest : public ::testing::Test {
protected:
    support::TempDir scratch{"batch_test"};
    const std::string dir = scratch.path();
    // LPT1 as each test sets it, put back afterwards; the user's own
    // settings folder inside the scratch folder.
    support::ScopedEnv lpt1{"LPT1", std::nullopt};
    support::ScopedEnv config_home{"XDG_CONFIG_HOME", dir + "/config"};
    std::string err, out;
    bool input_terminal = false;
    bool output_terminal = false;
    int lines_typed = 0;
    int interrupt_after = -1;  // interrupted() says yes from this call on
    int interrupt_calls = 0;

    void SetUp() override { platform::set_printer_timeout(std::chrono::milliseconds(100)); }
    void TearDown() override { platform::printer_close(0); }

    std::string path(const std::string& name) const { return dir + "/" + name; }

    batch::Host host() {
        batch::Host h;
        h.write_error = [this](std::string_view t) { err += t; };
        h.write_output = [this](std::string_view t) { out += t; };
        h.read_line = [this](std::string& line) {
            ++lines_typed;
            line.clear();
            return true;
        };
        h.input_is_terminal = input_terminal;
        h.output_is_terminal = output_terminal;
        h.interrupted = [this] { return interrupt_after >= 0 && interrupt_calls++ >= interrupt_after; };
        h.program_folder = dir;
        return h;
    }

    // Runs foldrex-print with these arguments; the exit code.
    int run(std::vector<std::string> args) {
        err.clear();
        out.clear();
        return batch::run(args, host());
    }

    // foldrex's own print run to files of the settings file at config (or
    // the defaults), into base.one and base.two.
    void foldrex_print(const std::string& document, const std::string& base,
                       const std::string& config = "", int signature = 0) {
        engine::Job job;
        job.folding.signature_sheets = static_cast<std::int16_t>(signature);
        if (config.empty()) {
            engine::apply_default_settings(job);
        } else {
            engine::set_config_path(job.config, config);
            ASSERT_EQ(engine::load_settings(job), engine::ConfigResult::done);
        }
        ASSERT_TRUE(engine::set_output_port(job, 2));
        ASSERT_TRUE(engine::set_output_file_name(job, base));
        job.document.name = document;
        engine::invalidate_analysis(job.document);
        ASSERT_TRUE(engine::open_document_file(job));
        ASSERT_EQ(engine::analyse_document(job), 1);
        engine::expand_title(job);
        ASSERT_EQ(engine::print_booklet(job), 1);
        engine::close_document(job.document);
    }

    // Saves the settings that set up() makes as a settings file.
    template <class F>
    std::string settings_file(const std::string& name, F set_up) {
        engine::Job job;
        set_up(job);
        const std::string file = path(name);
        engine::set_config_path(job.config, file);
        EXPECT_EQ(engine::save_settings(job), engine::ConfigResult::done);
        return file;
    }
};

}  // namespace batch_test
