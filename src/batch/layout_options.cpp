#include "batch/layout_options.h"

#include "engine/compose.h"
#include "engine/geometry.h"
#include "engine/printers.h"
#include "engine/settings.h"
#include "platform/cp437.h"

namespace batch {

namespace {

std::string printer_name(const engine::PageGeometry& g) {
    return std::string(engine::settings_printer(g).name);
}

std::string paper_name(const engine::PageGeometry& g) { return g.paper ? "US Letter" : "A4"; }

std::string range(long low, long high) {
    return "from " + std::to_string(low) + " to " + std::to_string(high);
}

bool refuse(std::string& error, const std::string& shown, const std::string& why) {
    error = shown + ": " + why;
    return false;
}

}  // namespace

bool apply_layout_options(const Request& r, engine::Job& job, std::string& error) {
    using namespace engine;
    if (r.printer) {
        // A printer only foldrex-print draws is laid out as its row says.
        const PrinterRow& printer = printer_row(r.printer->value);
        (void)set_printer(job, printer.printer_class, printer.deskjet_flag != 0);
    }
    if (r.paper) (void)set_paper(job, static_cast<std::uint8_t>(r.paper->value));
    // As the layout menu's Format items do.
    if (r.line_spacing) {
        if (r.line_spacing->value)
            format_wide_spacing(job);
        else
            format_close_spacing(job);
    }
    if (r.header_mode) {
        const int mode = r.header_mode->value;
        if (mode == 1)
            format_header(job);
        else if (mode == 2)
            format_footer(job);
        else
            format_no_header(job);
    }
    PageGeometry& g = job.settings.geometry;
    if (r.lines) {
        const bool titled = g.header_mode != HeaderMode::none;
        const long most = current_limits(g).page_length - (titled ? 2 : 0);
        if (r.lines->value < 1 || r.lines->value > most)
            return refuse(error, r.lines->shown,
                          range(1, most) + " (" + printer_name(g) + ", " + paper_name(g) + ", " +
                              (g.line_spacing ? "wide" : "close") + " spacing" +
                              (titled ? ", with a header or footer)" : ")"));
        (void)set_lines(job, static_cast<std::int16_t>(r.lines->value), g.top_margin,
                        g.header_mode);
    }
    if (r.columns) {
        const long most = current_limits(g).page_width;
        if (r.columns->value < min_columns || r.columns->value > most)
            return refuse(error, r.columns->shown,
                          range(min_columns, most) + " (" + printer_name(g) + ", " +
                              paper_name(g) + ")");
        (void)set_columns(job, static_cast<std::int16_t>(r.columns->value),
                          g.left_page_left_margin, g.right_page_right_margin);
    }
    if (r.tabs && (r.tabs->value < min_tab_columns || r.tabs->value > max_tab_columns ||
                   !set_tab_columns(job, static_cast<std::uint8_t>(r.tabs->value))))
        return refuse(error, r.tabs->shown, range(min_tab_columns, max_tab_columns));
    if (r.truncate) (void)set_truncate_long_lines(job, r.truncate->value ? 1 : 0);
    if (r.form_feeds) (void)set_act_on_form_feeds(job, static_cast<std::uint8_t>(r.form_feeds->value));
    if (r.eof_1a) (void)set_eof_at_1a(job, static_cast<std::uint8_t>(r.eof_1a->value));
    if (r.eof_ff) (void)set_ff_handling(job, static_cast<std::int8_t>(r.eof_ff->value));
    if (r.header_on_blank)
        (void)set_header_on_blank_pages(job, static_cast<std::uint8_t>(r.header_on_blank->value));
    if (r.pause) (void)set_pause_between_sheets(job, static_cast<std::uint8_t>(r.pause->value));
    if (r.retries && (r.retries->value < 1 || r.retries->value > 9 ||
                      !set_printer_retries(job, static_cast<std::uint8_t>(r.retries->value))))
        return refuse(error, r.retries->shown, range(1, 9));
    if (r.title) {
        // Typed on this system's command line, the title is UTF-8.
        const std::string title = platform::host_name_to_cp437(r.title->value);
        if (title.size() > static_cast<std::size_t>(title_length))
            return refuse(error, "--title",
                          "at most " + std::to_string(title_length) + " characters");
        job.title.typed = title;
    }
    return true;
}

}  // namespace batch
