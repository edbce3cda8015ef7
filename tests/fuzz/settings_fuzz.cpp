// The configuration loader on any file of up to 600 bytes: it never
// crashes, a refused file leaves the defaults, the page geometry always fills
// the page, and an accepted file saved again loads back unchanged.
#include <stdlib.h>

#include <array>
#include <cstring>
#include <string>

#include "engine/geometry.h"
#include "engine/settings.h"
#include "fuzz/foldrex_windows.h"
#include "fuzz/fuzz_support.h"
#include "platform/console.h"
#include "platform/keys.h"
#include "shell/colours.h"
#include "shell/commands.h"
#include "shell/startup.h"
#include "tui/window.h"

namespace {

using Image = std::array<std::uint8_t, engine::config_size>;

Image default_image;
std::string config_file;

void start() {
    fuzz::start_foldrex_windows();
    // No user's own settings file may stand in for the one fuzzed here.
    setenv("XDG_CONFIG_HOME", (fuzz::scratch_dir() + "/config").c_str(), 1);
    engine::set_config_folder(shell::job().config, fuzz::scratch_dir());
    config_file = engine::config_path(shell::job().config);
    default_image = engine::settings_image(shell::job().settings, shell::job().config);
}

// The part of the image the loader owns; bytes before it are kept as read.
bool same_settings(const Image& a, const Image& b) {
    return std::memcmp(a.data() + engine::opaque_size, b.data() + engine::opaque_size,
                       engine::config_size - engine::opaque_size) == 0;
}

void check_geometry() {
    const engine::PageGeometry& g = shell::job().settings.geometry;
    fuzz::check(static_cast<int>(g.printer_class) <= 2 && g.paper <= 1 && g.line_spacing <= 1 &&
                    static_cast<int>(g.header_mode) <= 2,
                "geometry choice out of range");
    const engine::PageLimits& l = engine::current_limits(shell::job().settings.geometry);
    fuzz::check(g.left_page_left_margin + g.columns + g.left_page_right_margin == l.page_width,
                "left page does not fill the page width");
    fuzz::check(g.right_page_left_margin + g.columns + g.right_page_right_margin == l.page_width,
                "right page does not fill the page width");
    fuzz::check(g.top_margin + g.block_lines + g.bottom_margin == l.page_length,
                "lines and margins do not fill the page length");
    fuzz::check(g.block_lines == g.lines + (g.header_mode != engine::HeaderMode::none ? 2 : 0),
                "block lines miss the header");
    fuzz::check(g.columns >= 20 && g.lines >= 1, "page too small");
}

// Loads with one key ready for a message; true when a message took it.
bool load_refused() {
    platform::headless_keys().clear();
    platform::headless_push_key(platform::keys::esc);
    shell::load_settings_file();
    const bool refused = platform::headless_keys().empty();
    platform::headless_keys().clear();
    return refused;
}

void load_and_check(std::string_view file) {
    fuzz::write_file(config_file, file);
    const fuzz::WindowStack before = fuzz::window_stack();
    const bool refused = load_refused();
    check_geometry();
    // A loaded colour scheme recolours the windows; nothing else may change.
    if (shell::windows_active)
        fuzz::check_same(fuzz::layout_of(before), fuzz::layout_of(fuzz::window_stack()),
                         "message left the window stack changed");
    if (refused) {
        fuzz::check(same_settings(engine::settings_image(shell::job().settings, shell::job().config), default_image),
                    "a refused file did not leave the defaults");
        return;
    }
    // What was accepted must survive a save and a reload.
    const Image accepted = engine::settings_image(shell::job().settings, shell::job().config);
    fuzz::write_file(config_file, std::string_view(reinterpret_cast<const char*>(accepted.data()),
                                                   accepted.size()));
    fuzz::check(!load_refused(), "a saved configuration was refused");
    fuzz::check(engine::settings_image(shell::job().settings, shell::job().config) == accepted, "a saved configuration came back changed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool started = (start(), true);
    (void)started;
    if (size > 600) return -1;
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    // At start-up, before the windows: messages on the bare screen.
    shell::windows_active = false;
    platform::reset_screen();
    load_and_check(file);
    // The reload command, with the windows up.
    shell::windows_active = true;
    load_and_check(file);
    return 0;
}
