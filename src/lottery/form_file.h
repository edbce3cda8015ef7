#pragma once
// Lottery forms, their files under the suite's base folder, and the reading
// rules every lottery data file shares.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lottery {

// Every failure the programs' error trap catches: a file that cannot be
// created, found or read far enough.
struct LottoError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class FormKind { Lotto6, Lotto8 };

constexpr int joker_digits = 7;
constexpr int grid_size = 6;
constexpr int lotto6_grids = 10;
int number_count(FormKind kind);  // 60 or 8
const char* form_extension(FormKind kind);  // ".666" or ".888"

struct LottoForm {
    FormKind kind = FormKind::Lotto6;
    std::string name;
    std::vector<float> joker = std::vector<float>(joker_digits, 0.0f);
    std::vector<float> numbers;  // grid g (from 1) of a Lotto6 form is 6g-5 to 6g
};

// The base folder: LOTTO_DIR, by default $HOME/LOTTO.
std::string lotto_dir();
// The base folder's 666 or 888 folder.
std::string form_dir(FormKind kind);
// form_dir(kind) + "/" + name + extension.
std::string form_path(FormKind kind, std::string_view name);

// Replaces the form's file with the joker line and one line per number.
void write_form_file(const LottoForm& form);
// Reads 7 joker values and the kind's numbers from form_dir(kind).
LottoForm read_form_file(FormKind kind, std::string_view name);
LottoForm read_form_file_in(const std::string& dir, FormKind kind, std::string_view name);

// Values of a data file in order: blanks and line ends before a value are
// skipped; a value ends at a blank, a comma or the line end; 0x1A ends the file.
class ValueReader {
public:
    explicit ValueReader(std::string text) : text_(std::move(text)) {}
    bool next(float& value);

private:
    std::string text_;
    std::size_t pos_ = 0;
};

// The whole file at dir/name; when no file has that exact name, one whose
// name differs only in case, as the PC file system would find it.
std::string read_data_file(const std::string& dir, std::string_view name);
// Reads count values or fails naming the file.
std::vector<float> read_values(ValueReader& reader, int count, std::string_view file_name);
// Equal when ASCII letters are folded, as the PC file system compares names.
bool same_ignoring_case(std::string_view a, std::string_view b);

}  // namespace lottery
