#include "batch/layout_options.h"

#include "engine/compose.h"
#include "engine/geometry.h"
#include "engine/settings.h"
#include "platform/cp437.h"

namespace batch {

namespace {

std::string printer_name() {
    switch (settings_printer()) {
    case PrinterKind::epson9: return "Epson 9 pin";
    case PrinterKind::epson24: return "Epson 24 pin";
    case PrinterKind::deskjet: return "HP Deskjet";
    default: return "HP Laserjet";
    }
}

std::string paper_name() { return engine::settings.geometry.paper ? "US Letter" : "A4"; }

std::string range(long low, long high) {
    return "from " + std::to_string(low) + " to " + std::to_string(high);
}

bool refuse(std::string& error, const std::string& shown, const std::string& why) {
    error = shown + ": " + why;
    return false;
}

}  // namespace

engine::PrinterClass printer_class_of(PrinterKind kind) {
    if (kind == PrinterKind::epson9) return engine::PrinterClass::epson_9_pin;
    if (kind == PrinterKind::epson24) return engine::PrinterClass::epson_24_pin;
    return engine::PrinterClass::hp_laser;
}

PrinterKind settings_printer() {
    const engine::PageGeometry& g = engine::settings.geometry;
    if (g.printer_class == engine::PrinterClass::epson_9_pin) return PrinterKind::epson9;
    if (g.printer_class == engine::PrinterClass::epson_24_pin) return PrinterKind::epson24;
    return g.deskjet_flag ? PrinterKind::deskjet : PrinterKind::laserjet;
}

bool apply_layout_options(const Request& r, std::string& error) {
    using namespace engine;
    if (r.printer)
        (void)set_printer(printer_class_of(r.printer->value), r.printer->value == PrinterKind::deskjet);
    if (r.paper) (void)set_paper(static_cast<std::uint8_t>(r.paper->value));
    // As the layout menu's Format items do.
    if (r.line_spacing) {
        if (r.line_spacing->value)
            format_wide_spacing();
        else
            format_close_spacing();
    }
    if (r.header_mode) {
        const int mode = r.header_mode->value;
        if (mode == 1)
            format_header();
        else if (mode == 2)
            format_footer();
        else
            format_no_header();
    }
    PageGeometry& g = settings.geometry;
    if (r.lines) {
        const bool titled = g.header_mode != HeaderMode::none;
        const long most = current_limits().page_length - (titled ? 2 : 0);
        if (r.lines->value < 1 || r.lines->value > most)
            return refuse(error, r.lines->shown,
                          range(1, most) + " (" + printer_name() + ", " + paper_name() + ", " +
                              (g.line_spacing ? "wide" : "close") + " spacing" +
                              (titled ? ", with a header or footer)" : ")"));
        (void)set_lines(static_cast<std::int16_t>(r.lines->value), g.top_margin, g.header_mode);
    }
    if (r.columns) {
        const long most = current_limits().page_width;
        if (r.columns->value < 20 || r.columns->value > most)
            return refuse(error, r.columns->shown,
                          range(20, most) + " (" + printer_name() + ", " + paper_name() + ")");
        (void)set_columns(static_cast<std::int16_t>(r.columns->value), g.left_page_left_margin,
                          g.right_page_right_margin);
    }
    if (r.tabs && (r.tabs->value < 1 || r.tabs->value > 99 ||
                   !set_tab_columns(static_cast<std::uint8_t>(r.tabs->value))))
        return refuse(error, r.tabs->shown, range(1, 99));
    if (r.truncate) (void)set_truncate_long_lines(r.truncate->value ? 1 : 0);
    if (r.form_feeds) (void)set_act_on_form_feeds(static_cast<std::uint8_t>(r.form_feeds->value));
    if (r.eof_1a) (void)set_eof_at_1a(static_cast<std::uint8_t>(r.eof_1a->value));
    if (r.eof_ff) (void)set_ff_handling(static_cast<std::int8_t>(r.eof_ff->value));
    if (r.header_on_blank)
        (void)set_header_on_blank_pages(static_cast<std::uint8_t>(r.header_on_blank->value));
    if (r.pause) (void)set_pause_between_sheets(static_cast<std::uint8_t>(r.pause->value));
    if (r.retries && (r.retries->value < 1 || r.retries->value > 9 ||
                      !set_printer_retries(static_cast<std::uint8_t>(r.retries->value))))
        return refuse(error, r.retries->shown, range(1, 9));
    if (r.title) {
        // Typed on this system's command line, the title is UTF-8.
        const std::string title = platform::host_name_to_cp437(r.title->value);
        if (title.size() > static_cast<std::size_t>(title_length))
            return refuse(error, "--title",
                          "at most " + std::to_string(title_length) + " characters");
        title_line = title;
    }
    return true;
}

}  // namespace batch
