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

// The suite's fixed folders as DOS paths: "C:\LOTTO" is the base folder (the
// host directory LOTTO_DIR, by default $HOME/LOTTO), with its 666 and 888
// folders. A program joins the base folder there once as it starts, so a
// relative LOTTO_DIR names one folder whatever directory the program changes
// to; every function below that takes a fixed folder needs that done.
constexpr const char* lotto_base = "C:\\LOTTO";
void join_lotto_base();
// "C:\LOTTO\666" or "C:\LOTTO\888".
std::string form_dir(FormKind kind);
// form_dir(kind) + "\\" + name + extension.
std::string form_path(FormKind kind, std::string_view name);

// Replaces the form's file with the joker line and one line per number. The
// file is written under a temporary name and takes the form's name only when
// it is whole, so a store that fails leaves the old file, or none. A name
// that is not one file of the folder (a separator, a drive, a leading dot)
// and a read-only form are refused: LottoError, the old form kept.
void write_form_file(const LottoForm& form);
// Reads 7 joker values and the kind's numbers from form_dir(kind).
LottoForm read_form_file(FormKind kind, std::string_view name);
// The same from name plus the kind's extension in the current directory.
LottoForm read_form_file_here(FormKind kind, std::string_view name);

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

// The whole file at a DOS path, found as DOS finds names (either case, or
// by its 8.3 alias).
std::string read_data_file(std::string_view dos_path);
// Reads count values or fails naming the file.
std::vector<float> read_values(ValueReader& reader, int count, std::string_view file_name);

}  // namespace lottery
