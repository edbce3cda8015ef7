#pragma once
// The print engine on its own, with no terminal: default settings, a private
// folder for documents and output files, and an operator that answers from
// the test and writes down what it was told and asked.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>  // the document tests make folders beside the documents
#include <string>
#include <string_view>
#include <vector>

#include "engine/channel.h"
#include "engine/document.h"
#include "engine/geometry.h"
#include "engine/imposition.h"
#include "engine/job.h"
#include "engine/operator.h"
#include "engine/settings.h"
#include "platform/dos.h"
#include "support/files.h"

namespace engine_test {

using support::read_file;
using support::write_file;

// A line of n copies of c followed by a carriage return and line feed.
inline std::string line_of(int n, char c = 'x') { return std::string(n, c) + "\r\n"; }

// A value other than the default in every setting the image holds.
inline void change_many_settings(engine::Job& job) {
    engine::set_printer(job, 1, 0);
    engine::set_paper(job, 1);
    engine::set_spacing(job, 0);
    engine::set_lines(job, 40, 3, 2);
    engine::set_columns(job, 70, 4, 6);
    engine::set_output_port(job, 2);
    engine::set_output_file_name(job, "out\\book");
    engine::set_tab_columns(job, 4);
    engine::set_act_on_form_feeds(job, 0);
    engine::set_truncate_long_lines(job, 0);
    engine::set_eof_at_1a(job, 0);
    engine::set_ff_handling(job, 1);
    engine::set_header_on_blank_pages(job, 1);
    engine::set_pause_between_sheets(job, 1);
    engine::set_printer_retries(job, 9);
    engine::set_first_key_delete(job, 0);
    job.settings.colour_scheme.main.text.foreground = 15;
    job.settings.colour_scheme.main.text.background = 5;
}

// A scratch folder for documents and output files, and the print job the
// test drives, its output closed after the test; the engine's tests and the
// shell's command tests build on it.
class DocumentFolderTest : public ::testing::Test {
protected:
    DocumentFolderTest(std::string_view tag, engine::Job& the_job)
        : job(the_job), temp_(tag), dir(temp_.path()) {
        platform::dos::reload_drive_map();
    }

    engine::Job& job;

    void finish_engine() {
        engine::close_document(job.document);
        // A test that stopped inside a side leaves its output file open.
        if (engine::output_file_open(job)) {
            job.settings.output_port = engine::OutputPort::files;
            engine::end_output(job, false);
        }
    }

    // Writes the document and makes it the current one.
    void use_document(const std::string& bytes, const std::string& name = "doc.txt") {
        write_file(dir + "/" + name, bytes);
        job.document.name = dir + "/" + name;
        engine::invalidate_analysis(job.document);
    }

    // Opens and analyses the current document; it stays open.
    int analyse() {
        if (engine::open_document(job) < 0) return -1;
        return engine::analyse_document(job);
    }

    // An analysed booklet of the given number of one-line pages, closed again.
    void analyse_pages(int pages) {
        std::string text;
        for (int i = 0; i < pages; ++i) text += "page\f";
        use_document(text);
        ASSERT_EQ(analyse(), 1);
        engine::close_document(job.document);
        ASSERT_EQ(job.document.analysis.page_count, pages);
    }

private:
    support::TempDir temp_;

protected:
    const std::string dir;
};

// What the operator says, and the record of what it heard: errors in
// errors, every other call as a word in calls.
struct ScriptedOperator {
    std::vector<std::string> errors;
    std::vector<std::string> calls;
    bool cancel_name = false;   // Esc at the name question
    std::string typed_name;     // the name given when asked
    int stop_at_check = -1;     // keep_printing says no on this call (from 0)
    int retries_granted = 0;    // time-outs answered with "try again"
    bool ready = true;          // answer to every side prompt
    bool go_on_after_pause = true;
    int checks = 0;

    engine::Operator record() {
        engine::Operator op;
        op.show_error = [this](std::string_view m) { errors.emplace_back(m); };
        op.ask_document_name = [this](std::string& name) {
            calls.push_back("name?");
            name = typed_name;
            return !cancel_name;
        };
        op.show_analysis = [this](engine::AnalysisStep step) {
            static const char* const words[] = {"begins", "counted", "ends"};
            calls.push_back(words[static_cast<int>(step)]);
        };
        op.keep_printing = [this] { return checks++ != stop_at_check; };
        op.retry_printer = [this] {
            calls.push_back("timeout");
            return retries_granted-- > 0;
        };
        op.ready_for_side = [this](engine::SidePrompt p) {
            static const char* const words[] = {"ready 1", "ready 2", "turn"};
            calls.push_back(words[static_cast<int>(p)]);
            return ready;
        };
        op.side_begins = [this](engine::Side s) {
            calls.push_back(s == engine::Side::first ? "side 1" : "side 2");
        };
        op.printing_sheet = [this](engine::Side, int sheet) {
            calls.push_back("sheet " + std::to_string(sheet + 1));
        };
        op.pause_before_sheet = [this](engine::Side, int) {
            calls.push_back("pause");
            return go_on_after_pause;
        };
        return op;
    }
};

// A fresh job of the test's own, held before the folder that uses it.
struct FreshJob {
    engine::Job fresh_job;
};

class EngineTest : private FreshJob, public DocumentFolderTest {
protected:
    ScriptedOperator op;

    EngineTest() : DocumentFolderTest("engine_test", fresh_job) {}

    void SetUp() override { job.op = op.record(); }

    void TearDown() override { finish_engine(); }
};

}  // namespace engine_test
