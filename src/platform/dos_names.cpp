// 8.3 aliases, DOS wildcard matching and packed stamps: pure functions of
// names and numbers, shared by the directory search and path resolution.
#include <algorithm>
#include <array>
#include <ctime>
#include <map>
#include <numeric>
#include <set>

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

}  // namespace

bool is_short_name(std::string_view name) {
    const auto dot = name.find('.');
    if (dot == std::string_view::npos) return valid_part(name, 8);
    return valid_part(name.substr(0, dot), 8) && valid_part(name.substr(dot + 1), 3);
}

std::string upper_case(std::string_view text) { return ascii_upper(text); }

std::vector<std::string> short_names(const std::vector<std::string>& host_names) {
    std::vector<std::size_t> order(host_names.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return host_names[a] < host_names[b]; });

    // The rules work on the names as code page 437 shows them.
    std::vector<std::string> shown(host_names.size());
    std::transform(host_names.begin(), host_names.end(), shown.begin(), host_name_to_cp437);

    std::vector<std::string> out(host_names.size());
    std::set<std::string> taken;
    std::vector<std::size_t> need_alias;
    // Real 8.3 names first, so that no alias can take one of them.
    for (std::size_t i : order) {
        if (is_short_name(shown[i])) {
            std::string name = upper_case(shown[i]);
            if (taken.insert(name).second) {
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
            if (taken.insert(candidate).second) {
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
