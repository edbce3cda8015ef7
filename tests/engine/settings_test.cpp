// The settings of a job: the 512-byte image of foldrex.cfg, where the file
// lies, and the setters' limits.
#include "engine/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/geometry.h"
#include "engine_fixture.h"

namespace {

using engine_test::read_file;
using engine_test::write_file;

// Points the job's config path into dir, so saving and loading use a file the test can read,
// replace and delete.
class SettingsImageTest : public engine_test::EngineTest {
protected:
    std::string config() const { return dir + "/foldrex.cfg"; }
    void SetUp() override {
        EngineTest::SetUp();
        engine::set_config_path(job.config, config());
    }

    // The explicit size keeps the zero bytes of the image, which would otherwise end the string
    // early.
    std::string image_text() const {
        const auto img = engine::settings_image(job.settings, job.config);
        return std::string(reinterpret_cast<const char*>(img.data()), img.size());
    }
};

TEST_F(SettingsImageTest, ConfigPathIsNextToTheProgram) {
    engine::set_config_folder(job.config, "/opt/tools/bin");
    EXPECT_EQ(engine::config_path(job.config), "/opt/tools/bin/foldrex.cfg");
}

TEST_F(SettingsImageTest, SaveAndLoadRoundTrip) {
    engine_test::change_many_settings(job);
    // A copy, because the job's own settings go back to the defaults before the load.
    const engine::Settings saved = job.settings;
    ASSERT_EQ(engine::save_settings(job), engine::ConfigResult::done);
    const std::string file = read_file(config());
    ASSERT_EQ(file.size(), 512u);
    EXPECT_EQ(file.substr(259, 3), "330");
    EXPECT_EQ(static_cast<std::uint8_t>(file[271]), 0x01);
    EXPECT_EQ(file[233], 1);   // printer class
    EXPECT_EQ(file[338], 0);   // DeskJet flag
    // The length 9 takes in the zero byte after the eight characters of the name, so its
    // terminator is checked as well.
    EXPECT_EQ(file.substr(272, 9), std::string("out\\book\0", 9));
    // From 339 on, 173 zero bytes reach exactly to the end at 512.
    EXPECT_EQ(file.substr(339), std::string(173, '\0'));

    // Without this reset the comparison below would pass even if the load changed nothing.
    engine::apply_default_settings(job);
    EXPECT_EQ(job.settings.tab_columns, 8);
    ASSERT_EQ(engine::load_settings(job), engine::ConfigResult::done);
    EXPECT_TRUE(saved == job.settings);
    // An absolute value, 23, catches a margin that is wrong in both the saved and the loaded copy.
    EXPECT_EQ(job.settings.geometry.bottom_margin, 68 - 3 - 42);
}

TEST_F(SettingsImageTest, OpaqueBlockIsWrittenBackByteForByte) {
    std::string img = image_text();
    // The values wrap at 256 (byte 37 holds 262 - 256 = 6), and since 7 is odd no two of the 228
    // bytes are equal, so a moved or swapped byte shows.
    for (int i = 0; i < 228; ++i) img[i] = static_cast<char>(i * 7 + 3);
    write_file(config(), img);
    ASSERT_EQ(engine::load_settings(job), engine::ConfigResult::done);
    // With the old file gone, the block can only come from what the load kept in the job.
    std::filesystem::remove(config());
    ASSERT_EQ(engine::save_settings(job), engine::ConfigResult::done);
    EXPECT_EQ(read_file(config()).substr(0, 228), img.substr(0, 228));
}

TEST_F(SettingsImageTest, SettersRefuseOutOfRangeAndDiscardOnlyTextChanges) {
    EXPECT_FALSE(engine::set_output_port(job, 3));
    EXPECT_FALSE(engine::set_tab_columns(job, 0));
    EXPECT_FALSE(engine::set_tab_columns(job, 100));
    EXPECT_TRUE(engine::set_tab_columns(job, 99));
    EXPECT_FALSE(engine::set_ff_handling(job, 2));
    EXPECT_FALSE(engine::set_printer_retries(job, 0));
    EXPECT_FALSE(engine::set_output_file_name(job, std::string(66, 'a')));
    EXPECT_TRUE(engine::set_output_file_name(job, std::string(65, 'a')));

    struct Case {
        bool (*set)(engine::Job&);
        bool discards;
    };
    // The rows run in order on one job. The second repeats the first, so its value is already set
    // and the analysis must survive; tab columns go from the 99 accepted above to 3, a real
    // change.
    const Case cases[] = {
        {[](engine::Job& j) { return engine::set_truncate_long_lines(j, 0); }, true},
        {[](engine::Job& j) { return engine::set_truncate_long_lines(j, 0); }, false},  // unchanged
        {[](engine::Job& j) { return engine::set_eof_at_1a(j, 0); }, true},
        {[](engine::Job& j) { return engine::set_act_on_form_feeds(j, 0); }, true},
        {[](engine::Job& j) { return engine::set_ff_handling(j, 0); }, true},
        {[](engine::Job& j) { return engine::set_tab_columns(j, 3); }, true},
        {[](engine::Job& j) { return engine::set_header_on_blank_pages(j, 1); }, false},
        {[](engine::Job& j) { return engine::set_pause_between_sheets(j, 1); }, false},
        {[](engine::Job& j) { return engine::set_printer_retries(j, 5); }, false},
        {[](engine::Job& j) { return engine::set_output_port(j, 1); }, false},
        {[](engine::Job& j) { return engine::set_first_key_delete(j, 0); }, false},
    };
    for (const Case& c : cases) {
        // Set again for each row, as a discarding setter leaves it 0.
        job.document.analysis.analysed = 1;
        // True means the value was accepted, not that it changed: the repeated row must return it
        // too.
        EXPECT_TRUE(c.set(job));
        EXPECT_EQ(job.document.analysis.analysed == 0, c.discards) << (&c - cases);
    }
}

}  // namespace
