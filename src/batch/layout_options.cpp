/*
 * Carries the options that were given into a job's settings through the engine's setters; a
 * setting without an option stays as the job had it. Values with limits are checked against the
 * geometry as the earlier blocks left it, so moving a block changes what is accepted. The first
 * bad value returns through refuse, and nothing set before it is undone.
 */
#include "batch/layout_options.h"

#include "engine/compose.h"
#include "engine/geometry.h"
#include "engine/printers.h"
#include "engine/settings.h"
#include "platform/cp437.h"

namespace batch {

namespace {

// Names the printer the job now has, which may come from the settings and not from an option,
// since that one sets the limit in the message.
std::string printer_name(const engine::PageGeometry& geometry) {
    return std::string(engine::settings_printer(geometry).name);
}

std::string paper_name(const engine::PageGeometry& geometry) { return geometry.paper ? "US Letter" : "A4"; }

std::string range(long low, long high) {
    return "from " + std::to_string(low) + " to " + std::to_string(high);
}

// Returns false so that a caller can fill the message and leave in one statement.
bool refuse(std::string& error, const std::string& shown, const std::string& why) {
    error = shown + ": " + why;
    return false;
}

}  // namespace

bool apply_layout_options(const Request& request, engine::Job& job, std::string& error) {
    using namespace engine;
    if (request.printer) {
        // A printer only foldrex-print draws is laid out as its row says.
        const PrinterRow& printer = printer_row(request.printer->value);
        (void)set_printer(job, printer.printer_class, printer.deskjet_flag != 0);
    }
    if (request.paper) (void)set_paper(job, static_cast<std::uint8_t>(request.paper->value));
    // As the layout menu's Format items do.
    if (request.line_spacing) {
        if (request.line_spacing->value)
            format_wide_spacing(job);
        else
            format_close_spacing(job);
    }
    if (request.header_mode) {
        // The numbers are those of the option's word table: 1 header, 2 footer, 0 none.
        const int mode = request.header_mode->value;
        if (mode == 1)
            format_header(job);
        else if (mode == 2)
            format_footer(job);
        else
            format_no_header(job);
    }
    // A reference, not a copy: the limits and messages below must see what the setters have
    // changed.
    PageGeometry& geometry = job.settings.geometry;
    if (request.lines) {
        const bool titled = geometry.header_mode != HeaderMode::none;
        // A header or footer costs two lines: a page length of 60 leaves 58 for the text.
        const long most = current_limits(geometry).page_length - (titled ? 2 : 0);
        // Compared as a long, before the cast: 65537 would narrow to 1 and pass.
        if (request.lines->value < 1 || request.lines->value > most)
            return refuse(error, request.lines->shown,
                          range(1, most) + " (" + printer_name(geometry) + ", " + paper_name(geometry) + ", " +
                              (geometry.line_spacing ? "wide" : "close") + " spacing" +
                              (titled ? ", with a header or footer)" : ")"));
        (void)set_lines(job, static_cast<std::int16_t>(request.lines->value), geometry.top_margin,
                        geometry.header_mode);
    }
    if (request.columns) {
        const long most = current_limits(geometry).page_width;
        if (request.columns->value < min_columns || request.columns->value > most)
            return refuse(error, request.columns->shown,
                          range(min_columns, most) + " (" + printer_name(geometry) + ", " +
                              paper_name(geometry) + ")");
        (void)set_columns(job, static_cast<std::int16_t>(request.columns->value),
                          geometry.left_page_left_margin, geometry.right_page_right_margin);
    }
    // The limits stand before the setter in the condition, so the cast to eight bits sees no value
    // outside them: 264 would become 8.
    if (request.tabs && (request.tabs->value < min_tab_columns || request.tabs->value > max_tab_columns ||
                   !set_tab_columns(job, static_cast<std::uint8_t>(request.tabs->value))))
        return refuse(error, request.tabs->shown, range(min_tab_columns, max_tab_columns));
    if (request.truncate) (void)set_truncate_long_lines(job, request.truncate->value ? 1 : 0);
    if (request.form_feeds) (void)set_act_on_form_feeds(job, static_cast<std::uint8_t>(request.form_feeds->value));
    if (request.eof_1a) (void)set_eof_at_1a(job, static_cast<std::uint8_t>(request.eof_1a->value));
    // A signed byte here, because the word end is stored as -1.
    if (request.eof_ff) (void)set_ff_handling(job, static_cast<std::int8_t>(request.eof_ff->value));
    if (request.header_on_blank)
        (void)set_header_on_blank_pages(job, static_cast<std::uint8_t>(request.header_on_blank->value));
    if (request.pause) (void)set_pause_between_sheets(job, static_cast<std::uint8_t>(request.pause->value));
    if (request.retries && (request.retries->value < 1 || request.retries->value > 9 ||
                      !set_printer_retries(job, static_cast<std::uint8_t>(request.retries->value))))
        return refuse(error, request.retries->shown, range(1, 9));
    if (request.title) {
        // Typed on this system's command line, the title is UTF-8.
        const std::string title = platform::host_name_to_cp437(request.title->value);
        // Counted after the conversion, so e acute is one character although UTF-8 spends two
        // bytes on it.
        if (title.size() > static_cast<std::size_t>(title_length))
            return refuse(error, "--title",
                          "at most " + std::to_string(title_length) + " characters");
        job.title.typed = title;
    }
    return true;
}

}  // namespace batch
