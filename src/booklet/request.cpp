#include "booklet/request.h"

#include <charconv>
#include <initializer_list>
#include <string_view>

#include "engine/signature.h"
#include "platform/ascii.h"

namespace booklet {

namespace {

using batch::Given;

enum class Sides { one_sided, short_edge, long_edge };

// What the options say before they become a request.
struct Choices {
    batch::Request request;
    Sides sides = Sides::short_edge;  // a booklet sheet turns on its short edge
    batch::SideChoice side = batch::SideChoice::first;
};

struct Use {
    const std::string& value;
    std::string shown;  // "FoldrexLines=300"
    std::string& error;

    bool refuse(std::string_view expected) const {
        error = shown + ": " + std::string(expected);
        return false;
    }
    // The index of the word the value is (any case); -1 after the refusal.
    int word(std::initializer_list<std::string_view> words, std::string_view expected) const {
        int i = 0;
        for (std::string_view w : words) {
            if (platform::ascii_iequal(value, w)) return i;
            ++i;
        }
        refuse(expected);
        return -1;
    }
    // A whole number, or Auto for foldrex's own value.
    bool number(std::optional<Given<long>>& field) const {
        if (platform::ascii_iequal(value, "Auto")) {
            field.reset();
            return true;
        }
        long n = 0;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
        if (value.empty() || ec != std::errc{} || end != value.data() + value.size())
            return refuse("a whole number or Auto");
        field = Given<long>{n, shown};
        return true;
    }
    // None for nothing (0), else the value as read.
    template <class T>
    bool none_or(std::optional<Given<T>>& field, std::optional<T> (*read)(std::string_view),
                 std::string_view expected) const {
        const std::optional<T> v = platform::ascii_iequal(value, "None") ? T{} : read(value);
        if (!v) return refuse(expected);
        field = Given<T>{*v, shown};
        return true;
    }
    template <class T>
    bool pick(std::optional<Given<T>>& field, std::initializer_list<std::string_view> words,
              std::string_view expected) const {
        const int i = word(words, expected);
        if (i < 0) return false;
        field = Given<T>{static_cast<T>(i), shown};
        return true;
    }
};

bool set_sides(Choices& c, const Use& u, bool ipp_words) {
    const int i = ipp_words ? u.word({"one-sided", "two-sided-short-edge", "two-sided-long-edge"},
                                     "one-sided, two-sided-short-edge or two-sided-long-edge")
                            : u.word({"None", "DuplexTumble", "DuplexNoTumble"},
                                     "None, DuplexTumble or DuplexNoTumble");
    if (i < 0) return false;
    c.sides = static_cast<Sides>(i);
    return true;
}

// A media list names the size among its type and source ("A4,Plain").
bool set_paper(Choices& c, const Use& u) {
    std::string_view rest = u.value;
    while (true) {
        const auto comma = rest.find(',');
        const std::string_view part = rest.substr(0, comma);
        for (const auto& [name, paper] : {std::pair<std::string_view, int>{"A4", 0},
                                          {"iso_a4_210x297mm", 0},
                                          {"Letter", 1},
                                          {"na_letter_8.5x11in", 1}})
            if (platform::ascii_iequal(part, name)) {
                c.request.paper = Given<int>{paper, u.shown};
                return true;
            }
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return u.refuse("A4 or Letter (iso_a4_210x297mm or na_letter_8.5x11in)");
}

struct OptionRow {
    std::string_view name;
    bool (*apply)(Choices& c, const Use& u);
};

constexpr OptionRow rows[] = {
    {"sides", [](Choices& c, const Use& u) { return set_sides(c, u, true); }},
    {"Duplex", [](Choices& c, const Use& u) { return set_sides(c, u, false); }},
    {"media", set_paper},
    {"PageSize", set_paper},
    {"PageRegion", set_paper},
    {"FoldrexSide",
     [](Choices& c, const Use& u) {
         const int i = u.word({"First", "Second"}, "First or Second");
         c.side = i == 1 ? batch::SideChoice::second : batch::SideChoice::first;
         return i >= 0;
     }},
    {"FoldrexLines", [](Choices& c, const Use& u) { return u.number(c.request.lines); }},
    {"FoldrexColumns", [](Choices& c, const Use& u) { return u.number(c.request.columns); }},
    {"FoldrexTabs", [](Choices& c, const Use& u) { return u.number(c.request.tabs); }},
    {"FoldrexSpacing",
     [](Choices& c, const Use& u) {
         // The request counts 0 close, 1 wide.
         const int i = u.word({"Close", "Wide"}, "Wide or Close");
         if (i >= 0) c.request.line_spacing = Given<int>{i, u.shown};
         return i >= 0;
     }},
    {"FoldrexHeader",
     [](Choices& c, const Use& u) {
         return u.pick(c.request.header_mode, {"None", "Header", "Footer"},
                       "Header, Footer or None");
     }},
    {"FoldrexSignature",
     [](Choices& c, const Use& u) {
         return u.none_or(c.request.signature, engine::read_signature_size,
                          "None or the sheets of a signature, 1 to 125");
     }},
    {"FoldrexCreep",
     [](Choices& c, const Use& u) {
         return u.none_or(c.request.creep, engine::read_creep_mm,
                          "None or millimetres a sheet, 0 to 1");
     }},
    {"FoldrexWrap",
     [](Choices& c, const Use& u) {
         const int i = u.word({"Wrap", "Truncate"}, "Wrap or Truncate");
         if (i >= 0) c.request.truncate = Given<bool>{i == 1, u.shown};
         return i >= 0;
     }},
};

bool apply(Choices& c, const Options& options, std::string& error) {
    for (const auto& [name, value] : options)
        for (const OptionRow& row : rows)
            if (row.name == name && !row.apply(c, Use{value, name + "=" + value, error}))
                return false;
    return true;
}

}  // namespace

bool make_request(QueueFormat format, const Options& defaults, const Options& job,
                  const FilterArguments& args, batch::Request& out, std::string& error) {
    Choices c;
    if (!apply(c, defaults, error) || !apply(c, job, error)) return false;
    batch::Request& q = c.request;
    int copies = 0;
    const std::string& n = args.copies;
    const auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), copies);
    if (n.empty() || ec != std::errc{} || end != n.data() + n.size() || copies < 1 ||
        copies > 9999) {
        error = "copies=" + n + ": from 1 to 9999";
        return false;
    }
    q.copies = copies;
    const bool pdf = format == QueueFormat::pdf;
    q.printer = Given<engine::Printer>{pdf ? engine::Printer::pdf : engine::Printer::laserjet,
                                       pdf ? "the PDF queue" : "the PCL queue"};
    q.duplex = c.sides != Sides::one_sided;
    if (!q.duplex) q.sides = Given<batch::SideChoice>{c.side, "FoldrexSide"};
    // A PCL job sets the printer's duplex binding itself, to the short edge
    // the booklet needs, so there the long edge asks for nothing more. A PDF
    // printer turns the sheet as the queue says: on the long edge each back
    // stands upside down unless it is drawn turned.
    q.turn_second_sides = pdf && c.sides == Sides::long_edge;
    // The print server names every job; a filter run by hand may not.
    q.name = args.title.empty() ? "Untitled" : args.title;
    q.quiet = true;
    // The queue's PPD holds its defaults, not a settings file of whoever
    // the print server runs the filter as.
    q.default_settings = true;
    out = std::move(q);
    return true;
}

}  // namespace booklet
