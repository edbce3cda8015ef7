#include "lottery/form_file.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "lottery/elements.h"

namespace lottery {

namespace fs = std::filesystem;

namespace {

constexpr char end_of_file_byte = 0x1A;

// A name the host cannot hold as one file of the folder.
bool unacceptable_name(std::string_view name) {
    return name.empty() || name.find('/') != std::string_view::npos ||
           name.find('\0') != std::string_view::npos;
}

// The file of that name in dir: the exact name when it is there, else one
// whose name differs only in case, as the PC file system would find it;
// nothing when neither exists.
std::optional<fs::path> existing_file(const std::string& dir, std::string_view name) {
    fs::path path = fs::path(dir.empty() ? "." : dir) / std::string(name);
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) return path;
    for (fs::directory_iterator it(path.parent_path(), ec), end; !ec && it != end;
         it.increment(ec)) {
        if (same_ignoring_case(it->path().filename().string(), name) && it->is_regular_file(ec))
            return it->path();
    }
    return std::nullopt;
}

}  // namespace

bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

int number_count(FormKind kind) { return kind == FormKind::Lotto6 ? grid_size * lotto6_grids : 8; }

const char* form_extension(FormKind kind) { return kind == FormKind::Lotto6 ? ".666" : ".888"; }

std::string lotto_dir() {
    if (const char* dir = std::getenv("LOTTO_DIR"); dir && *dir) return dir;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/LOTTO";
}

std::string form_dir(FormKind kind) {
    return lotto_dir() + (kind == FormKind::Lotto6 ? "/666" : "/888");
}

std::string form_path(FormKind kind, std::string_view name) {
    return form_dir(kind) + "/" + std::string(name) + form_extension(kind);
}

void write_form_file(const LottoForm& form) {
    const std::string file_name = form.name + form_extension(form.kind);
    if (unacceptable_name(form.name)) throw LottoError("bad file name: " + file_name);
    // A form stored under a name that differs only in case replaces that
    // file, as the PC file system has one file for both names.
    const std::string path = existing_file(form_dir(form.kind), file_name)
                                 .value_or(fs::path(form_path(form.kind, form.name)))
                                 .string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw LottoError("cannot create " + path);
    for (float v : form.joker) out << number_text(v);
    out << "\r\n";
    for (float v : form.numbers) out << number_text(v) << "\r\n";
    out.close();
    if (!out) throw LottoError("cannot write " + path);
}

bool ValueReader::next(float& value) {
    auto at_end = [&] { return pos_ >= text_.size() || text_[pos_] == end_of_file_byte; };
    while (!at_end() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\r' ||
                         text_[pos_] == '\n'))
        ++pos_;
    if (at_end()) return false;
    std::size_t start = pos_;
    while (!at_end() && text_[pos_] != ' ' && text_[pos_] != ',' && text_[pos_] != '\r' &&
           text_[pos_] != '\n')
        ++pos_;
    value = value_of(std::string_view(text_).substr(start, pos_ - start));
    // Blanks after a value and one comma belong to its separator.
    while (!at_end() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    if (!at_end() && text_[pos_] == ',') ++pos_;
    return true;
}

std::string read_data_file(const std::string& dir, std::string_view name) {
    if (unacceptable_name(name)) throw LottoError("bad file name: " + std::string(name));
    const std::optional<fs::path> path = existing_file(dir, name);
    if (!path) throw LottoError("file not found: " + std::string(name));
    std::ifstream in(*path, std::ios::binary);
    if (!in) throw LottoError("cannot open " + path->string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<float> read_values(ValueReader& reader, int count, std::string_view file_name) {
    std::vector<float> values;
    values.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i) {
        float v = 0;
        if (!reader.next(v)) throw LottoError("input past end of " + std::string(file_name));
        values.push_back(v);
    }
    return values;
}

LottoForm read_form_file_in(const std::string& dir, FormKind kind, std::string_view name) {
    const std::string file_name = std::string(name) + form_extension(kind);
    ValueReader reader(read_data_file(dir, file_name));
    LottoForm form;
    form.kind = kind;
    form.name = std::string(name);
    form.joker = read_values(reader, joker_digits, file_name);
    form.numbers = read_values(reader, number_count(kind), file_name);
    return form;
}

LottoForm read_form_file(FormKind kind, std::string_view name) {
    return read_form_file_in(form_dir(kind), kind, name);
}

}  // namespace lottery
