// 8.3 aliases, DOS wildcard matching and packed stamps: pure functions of
// names and numbers, shared by the directory search and path resolution.
#include <locale.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <cwctype>
#include <map>
#include <numeric>
#include <unordered_set>

#include "platform/ascii.h"
#include "platform/cp437.h"
#include "platform/dos.h"

namespace platform::dos {

namespace {

// Characters DOS accepts in a file name besides letters and digits; every
// byte from 80h up is a name character too.
bool dos_name_char(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    if (static_cast<unsigned char>(c) >= 0x80) return true;
    static constexpr std::string_view extra = "!#$%&'()-@^_`{}~";
    return extra.find(c) != std::string_view::npos;
}

bool valid_part(std::string_view part, std::size_t max) {
    return !part.empty() && part.size() <= max && std::all_of(part.begin(), part.end(), dos_name_char);
}

// Upper-cased, blanks dropped, anything DOS does not allow as '_'.
std::string alias_part(std::string_view part) {
    std::string out;
    for (const char c : part) {
        if (c == ' ') continue;
        out += dos_name_char(c) ? ascii_upper(c) : '_';
    }
    return out;
}

// The 11 fixed cells of a name or a pattern: 8 of name, 3 of extension,
// blank padded; '*' fills the rest of its field with '?'.
std::array<char, 11> fields(std::string_view text) {
    std::array<char, 11> f;
    f.fill(' ');
    if (text == "." || text == "..") {
        std::copy(text.begin(), text.end(), f.begin());
        return f;
    }
    auto fill = [&f](std::string_view part, std::size_t at, std::size_t width) {
        for (std::size_t i = 0; i < part.size() && i < width; ++i) {
            if (part[i] == '*') {
                std::fill(f.begin() + static_cast<long>(at + i), f.begin() + static_cast<long>(at + width), '?');
                return;
            }
            f[at + i] = ascii_upper(part[i]);
        }
    };
    const auto dot = text.find('.');
    fill(text.substr(0, dot), 0, 8);
    if (dot != std::string_view::npos) fill(text.substr(dot + 1), 8, 3);
    return f;
}

// The small letter of a character, by the host's table of the characters'
// cases; a character beyond ASCII stays what it is when its small form would
// be ASCII (the Kelvin sign is no k), so ASCII names meet only ASCII names.
char32_t small_letter(char32_t c) {
    if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
    static const locale_t cases = [] {
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
            if (const locale_t l = ::newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr))) return l;
        return static_cast<locale_t>(nullptr);
    }();
    if (!cases) return c;
    const auto small = static_cast<char32_t>(::towlower_l(static_cast<wint_t>(c), cases));
    return small < 0x80 ? c : small;
}

}  // namespace

namespace {

void append_utf8(std::string& out, char32_t u) {
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (u >> 18));
        out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

// ASCII text is its own key but for case, without a look at any table.
bool ascii_key(std::string_view text, std::string& key) {
    if (!std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return false;
    key.assign(text);
    for (char& c : key) c = ascii_lower(c);
    return true;
}

}  // namespace

std::string dos_name_key(std::string_view cp437_name) {
    std::string key;
    if (ascii_key(cp437_name, key)) return key;
    for (const char c : cp437_name) {
        const auto byte = static_cast<unsigned char>(c);
        append_utf8(key, small_letter(byte < 0x80 ? byte : cp437_to_unicode[byte]));
    }
    return key;
}

std::string host_name_key(std::string_view host_name) {
    std::string key;
    if (ascii_key(host_name, key)) return key;
    const auto* bytes = reinterpret_cast<const unsigned char*>(host_name.data());
    for (std::size_t i = 0; i < host_name.size();) {
        char32_t u = bytes[i];
        const int length = u < 0x80 ? 1 : decode_utf8(bytes + i, host_name.size() - i, u);
        if (length == 0) return dos_name_key(host_name);
        append_utf8(key, small_letter(u));
        i += static_cast<std::size_t>(length);
    }
    return key;
}

bool is_short_name(std::string_view name) {
    const auto dot = name.find('.');
    if (dot == std::string_view::npos) return valid_part(name, 8);
    return valid_part(name.substr(0, dot), 8) && valid_part(name.substr(dot + 1), 3);
}

std::string upper_case(std::string_view text) { return ascii_upper(text); }

std::vector<std::string> short_names(const std::vector<std::string>& host_names) {
    std::vector<std::size_t> order(host_names.size());
    std::iota(order.begin(), order.end(), 0);
    // A directory's names come sorted already.
    if (!std::is_sorted(host_names.begin(), host_names.end()))
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return host_names[a] < host_names[b]; });

    // The rules work on the names as code page 437 shows them.
    std::vector<std::string> shown(host_names.size());
    std::transform(host_names.begin(), host_names.end(), shown.begin(), host_name_to_cp437);

    std::vector<std::string> out(host_names.size());
    // Names are taken by their key: a name equal to a taken one but for
    // case, in any letter, is a twin and gets an alias.
    std::unordered_set<std::string> taken;
    taken.reserve(host_names.size() * 2);
    std::vector<std::size_t> need_alias;
    // Real 8.3 names first, so that no alias can take one of them.
    for (std::size_t i : order) {
        if (is_short_name(shown[i])) {
            std::string name = upper_case(shown[i]);
            if (taken.insert(dos_name_key(name)).second) {
                out[i] = std::move(name);
                continue;
            }
        }
        need_alias.push_back(i);
    }
    // Next number to try per prefix, so a directory of many similar long
    // names does not retry every taken number for each one.
    std::map<std::string, unsigned> next_number;
    for (std::size_t i : need_alias) {
        std::string_view host = shown[i];
        host.remove_prefix(std::min(host.find_first_not_of('.'), host.size()));
        const auto first_dot = host.find('.');
        const auto last_dot = host.rfind('.');
        std::string base = alias_part(host.substr(0, first_dot));
        std::string ext = last_dot == std::string_view::npos ? "" : alias_part(host.substr(last_dot + 1));
        if (ext.size() > 3) ext.resize(3);
        if (base.empty()) base.push_back('_');
        const std::string key = base.substr(0, 6) + '.' + ext;
        unsigned& n = next_number.emplace(key, 1).first->second;
        for (;; ++n) {
            const std::string tail = '~' + std::to_string(n);
            std::string candidate = base.substr(0, 8 - tail.size()) + tail;
            if (!ext.empty()) candidate += '.' + ext;
            if (taken.insert(dos_name_key(candidate)).second) {
                out[i] = std::move(candidate);
                ++n;
                break;
            }
        }
    }
    return out;
}

bool wildcard_match(std::string_view pattern, std::string_view name) {
    const auto p = fields(pattern);
    const auto n = fields(name);
    for (std::size_t i = 0; i < p.size(); ++i)
        if (p[i] != '?' && p[i] != n[i]) return false;
    return true;
}

std::uint16_t pack_date(int year, int month, int day) {
    if (year < 1980) return pack_date(1980, 1, 1);
    if (year > 2107) return pack_date(2107, 12, 31);
    return static_cast<std::uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}

std::uint16_t pack_time(int hour, int minute, int second) {
    return static_cast<std::uint16_t>((hour << 11) | (minute << 5) | (second / 2));
}

void stamp_now(std::uint16_t& date, std::uint16_t& time) {
    stamp_of(static_cast<std::int64_t>(std::time(nullptr)), date, time);
}

void stamp_of(std::int64_t unix_time, std::uint16_t& date, std::uint16_t& time) {
    const std::time_t t = static_cast<std::time_t>(unix_time);
    std::tm tm{};
    const bool known = localtime_r(&t, &tm) != nullptr;
    if (known ? tm.tm_year + 1900 < 1980 : unix_time < 0) {
        date = pack_date(1980, 1, 1);
        time = pack_time(0, 0, 0);
    } else if (!known || tm.tm_year + 1900 > 2107) {
        date = pack_date(2107, 12, 31);
        time = pack_time(23, 59, 58);
    } else {
        date = pack_date(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
        time = pack_time(tm.tm_hour, tm.tm_min, tm.tm_sec);
    }
}

}  // namespace platform::dos
