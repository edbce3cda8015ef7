/*
 * Turns a LottoForm into the text of its file and back. The kind settles the folder, the extension
 * and how many numbers follow the joker. Writing hands the complete text to one replacing call;
 * reading loads the whole file and lets a ValueReader take the values by count, not by line.
 * Failures to find, read or store a form are thrown as LottoError. Paths in the fixed folders need
 * join_lotto_base to have run first.
 */
#include "lottery/form_file.h"

#include "lottery/elements.h"
#include "platform/dos.h"
#include "platform/environment.h"
#include "platform/host.h"
#include "platform/output_file.h"

namespace lottery {

namespace dos = platform::dos;

namespace {

constexpr char end_of_file_byte = 0x1A;

// A name that is not one file of the folder: a separator or a drive would
// make it a path, a leading dot a name DOS has no room for (and the host
// hides), and the host holds no NUL.
bool unacceptable_name(std::string_view name) {
    // The test for empty must precede front(), which is undefined on an empty view. The explicit
    // length 4 keeps the NUL in the set; built from the literal alone, the view would stop before
    // it.
    return name.empty() || name.front() == '.' ||
           name.find_first_of(std::string_view("/\\:\0", 4)) != std::string_view::npos;
}

std::string form_text(const LottoForm& form) {
    std::string text;
    // No separator is added, since number_text puts a blank on both sides: 1 and 2 become " 1  2
    // ", which ValueReader splits again.
    for (float v : form.joker) text += number_text(v);
    text += "\r\n";
    for (float v : form.numbers) text += number_text(v) + "\r\n";
    return text;
}

LottoForm read_form_at(const std::string& dos_path, FormKind kind, std::string_view name) {
    const std::string file_name = std::string(name) + form_extension(kind);
    if (unacceptable_name(name)) throw LottoError("bad file name: " + file_name);
    ValueReader reader(read_data_file(dos_path));
    LottoForm form;
    form.kind = kind;
    form.name = std::string(name);
    // Both calls share one reader, so the numbers start where the joker stopped and the order must
    // match form_text. Anything behind the last number is ignored.
    form.joker = read_values(reader, joker_digits, file_name);
    form.numbers = read_values(reader, number_count(kind), file_name);
    return form;
}

}  // namespace

int number_count(FormKind kind) { return kind == FormKind::Lotto6 ? grid_size * lotto6_grids : 8; }

const char* form_extension(FormKind kind) { return kind == FormKind::Lotto6 ? ".666" : ".888"; }

void join_lotto_base() { dos::join_directory(lotto_base, platform::lottery_base_directory()); }

std::string form_dir(FormKind kind) {
    return std::string(lotto_base) + (kind == FormKind::Lotto6 ? "\\666" : "\\888");
}

std::string form_path(FormKind kind, std::string_view name) {
    return form_dir(kind) + "\\" + std::string(name) + form_extension(kind);
}

void write_form_file(const LottoForm& form) {
    const std::string target = form_path(form.kind, form.name);
    if (unacceptable_name(form.name)) throw LottoError("bad file name: " + target);
    // A form stored under a name that differs only in case replaces that
    // file, as the PC file system has one file for both names.
    std::string host;
    if (dos::host_path(target, host, dos::Resolve::parent_exists) != dos::ok)
        throw LottoError("cannot create " + target);
    switch (platform::replace_whole_file(host, form_text(form))) {
    case platform::WriteFault::none: return;
    case platform::WriteFault::denied: throw LottoError("access denied: " + target);
    case platform::WriteFault::write_error: throw LottoError("cannot write " + target);
    // Both faults leave the switch for the common throw below, so none is the one result that
    // returns normally.
    case platform::WriteFault::cannot_create:
    case platform::WriteFault::cannot_replace: break;
    }
    throw LottoError("cannot create " + target);
}

bool ValueReader::next(float& value) {
    // Asked before every access to text_[pos_], as it also guards the bounds. pos_ never moves
    // past an end byte, so once next has returned false it keeps doing so.
    auto at_end = [&] { return pos_ >= text_.size() || text_[pos_] == end_of_file_byte; };
    while (!at_end() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\r' ||
                         text_[pos_] == '\n'))
        ++pos_;
    if (at_end()) return false;
    std::size_t start = pos_;
    while (!at_end() && text_[pos_] != ' ' && text_[pos_] != ',' && text_[pos_] != '\r' &&
           text_[pos_] != '\n')
        ++pos_;
    // The slice may be empty, which value_of reads as 0: "1,,2" yields 1, 0 and 2.
    value = value_of(std::string_view(text_).substr(start, pos_ - start));
    // Blanks after a value and one comma belong to its separator.
    while (!at_end() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    if (!at_end() && text_[pos_] == ',') ++pos_;
    return true;
}

std::string read_data_file(std::string_view dos_path) {
    std::string host;
    if (dos::host_path(dos_path, host) != dos::ok) throw LottoError("cannot open " + std::string(dos_path));
    std::string text;
    if (!platform::read_whole_host_file(host, text)) throw LottoError("cannot read " + std::string(dos_path));
    return text;
}

std::vector<float> read_values(ValueReader& reader, int count, std::string_view file_name) {
    std::vector<float> values;
    // A negative count cast to an unsigned size would ask for a huge reserve and throw, so it
    // counts as 0 and the result is empty.
    values.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i) {
        float v = 0;
        // A short file fails as a whole; missing values are not filled with zeros.
        if (!reader.next(v)) throw LottoError("input past end of " + std::string(file_name));
        values.push_back(v);
    }
    return values;
}

LottoForm read_form_file(FormKind kind, std::string_view name) {
    return read_form_at(form_path(kind, name), kind, name);
}

LottoForm read_form_file_here(FormKind kind, std::string_view name) {
    // The path has no folder, so it follows the current directory; the name check in read_form_at
    // still runs before the file is opened.
    return read_form_at(std::string(name) + form_extension(kind), kind, name);
}

}  // namespace lottery
