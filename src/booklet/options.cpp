/*
 * Turns the text a booklet job comes with into plain structs: the argument list, the option string
 * and the queue's PPD. The three parsers share no state and can be called in any order. Only a
 * wrong argument count is reported as an error; the text parsers skip or keep what they don't
 * recognise. Repeated options and defaults stay in the order read, so choosing between them is up
 * to the caller.
 */
#include "booklet/options.h"

namespace booklet {

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// One value from p: quoted parts and backslash escapes joined, up to the
// next space outside quotes.
std::string read_value(std::string_view text, std::size_t& p) {
    std::string value;
    char quote = 0;
    for (; p < text.size(); ++p) {
        const char c = text[p];
        // Tested before the quotes, so an escaped quote neither opens nor closes a part. A lone
        // backslash ending the text is kept.
        if (c == '\\' && p + 1 < text.size()) {
            value += text[++p];
        } else if (quote) {
            if (c == quote)
                quote = 0;
            else
                value += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (is_space(c)) {
            break;
        } else {
            value += c;
        }
    }
    return value;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

Options parse_options(std::string_view text) {
    Options out;
    std::size_t p = 0;
    for (;;) {
        while (p < text.size() && is_space(text[p])) ++p;
        if (p >= text.size()) break;
        const std::size_t start = p;
        while (p < text.size() && text[p] != '=' && !is_space(text[p])) ++p;
        std::string name(text.substr(start, p - start));
        if (p < text.size() && text[p] == '=') {
            ++p;
            out.emplace_back(std::move(name), read_value(text, p));
        } else if (name.size() > 2 && name.compare(0, 2, "no") == 0) {
            // noCollate becomes Collate=false; a bare "no" is too short and becomes no=true.
            out.emplace_back(name.substr(2), "false");
        } else {
            out.emplace_back(std::move(name), "true");
        }
    }
    return out;
}

bool read_arguments(std::span<const std::string> args, FilterArguments& out, std::string& error) {
    if (args.size() != 5 && args.size() != 6) {
        error = "usage: foldrex-booklet job-id user title copies options [file]";
        return false;
    }
    out = {args[0], args[1], args[2], args[3], args[4], std::nullopt};
    if (args.size() == 6) out.file = args[5];
    return true;
}

QueueFile read_queue_file(std::string_view ppd) {
    QueueFile out;
    while (!ppd.empty()) {
        const auto end = ppd.find('\n');
        std::string_view line = ppd.substr(0, end);
        // Without the npos case, end + 1 would wrap to 0 and a last line lacking a newline would
        // loop forever.
        ppd.remove_prefix(end == std::string_view::npos ? ppd.size() : end + 1);
        const auto colon = line.find(':');
        if (line.size() < 2 || line[0] != '*' || colon == std::string_view::npos) continue;
        // The leading '*' puts the colon at index 1 or later, so colon - 1 can't wrap.
        const std::string_view key = line.substr(1, colon - 1);
        std::string_view value = trimmed(line.substr(colon + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (key == "FoldrexFormat") {
            if (value == "PDF") out.format = QueueFormat::pdf;
            if (value == "PCL") out.format = QueueFormat::pcl;
        } else if (key.size() > 7 && key.substr(0, 7) == "Default") {
            out.defaults.emplace_back(std::string(key.substr(7)), std::string(value));
        }
    }
    return out;
}

}  // namespace booklet
