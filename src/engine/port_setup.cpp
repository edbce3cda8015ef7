#include "engine/port_setup.h"

#include <array>
#include <string_view>

#include "platform/ascii.h"
#include "platform/environment.h"

namespace engine {

namespace {

// A value shown in a message is cut here: the error box is one row.
constexpr std::size_t shown_value_length = 24;

template <class Value, std::size_t N>
struct Words {
    std::array<std::string_view, N> words;
    std::array<Value, N> values;
    std::string_view listed;
};

constexpr Words<PortFormat, 2> format_words{{"printer", "pdf"},
                                            {PortFormat::printer, PortFormat::pdf},
                                            "printer or pdf"};
constexpr Words<bool, 2> duplex_words{{"no", "short-edge"}, {false, true}, "no or short-edge"};

// The variable's value among the words (any case); unset or empty leaves
// the default in out.
template <class Value, std::size_t N>
bool read_word(const std::string& name, const Words<Value, N>& words, Value& out,
               std::string& message) {
    const std::string value = platform::environment_text(name);
    if (value.empty()) return true;
    for (std::size_t i = 0; i < N; ++i)
        if (platform::ascii_iequal(value, words.words[i])) {
            out = words.values[i];
            return true;
        }
    // Shown as plain characters: whatever else it holds is no text for a
    // message.
    std::string shown = value.substr(0, shown_value_length);
    for (char& c : shown)
        if (c < ' ' || c > '~') c = '?';
    if (shown.size() < value.size()) shown += "...";
    message = name + "=" + shown + ": " + std::string(words.listed);
    return false;
}

}  // namespace

bool read_port_setup(OutputPort port, PortSetup& setup, std::string& message) {
    const std::string name = port == OutputPort::lpt2 ? "LPT2" : "LPT1";
    setup = {};
    return read_word(name + "_FORMAT", format_words, setup.format, message) &&
           read_word(name + "_DUPLEX", duplex_words, setup.duplex, message);
}

bool prints_duplex(const SheetSelection& selection, const PortSetup& setup) {
    return setup.duplex && selection.print_first_side && selection.print_second_side;
}

}  // namespace engine
