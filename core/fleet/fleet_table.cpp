#include "core/fleet/fleet_table.h"

#include "core/text/text_codec.h"

#include <fmt/format.h>

#include <algorithm>
#include <numeric>

namespace tovimo {

namespace {

// The years a month text may name: wide enough for any fleet, narrow enough
// that a mistyped year cannot stretch a table over centuries.
constexpr int kFirstYear = 1900;
constexpr int kLastYear = 2199;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int daysIn(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// A time of day after a date, as spreadsheets write a date cell with a time
// format ("2024-01-01 00:00:00", "01.01.2024 0:00"): dropped.
std::string_view withoutTimeOfDay(std::string_view s) {
    const size_t blank = s.find_first_of(" T");
    if (blank == std::string_view::npos) return s;
    const std::string_view time = s.substr(blank + 1);
    if (time.empty()) return s;
    for (char c : time)
        if (!isDigit(c) && c != ':' && c != '.') return s;
    if (time.find(':') == std::string_view::npos) return s;
    return s.substr(0, blank);
}

// The numbers of a text made of digit groups parted by one separator
// character; false when the text is anything else.
bool splitNumbers(std::string_view s, std::vector<std::string_view>& groups, char& separator) {
    separator = 0;
    size_t i = 0;
    while (i < s.size()) {
        const size_t start = i;
        while (i < s.size() && isDigit(s[i]))
            ++i;
        if (i == start) return false;
        groups.push_back(s.substr(start, i - start));
        if (i == s.size()) break;
        if (separator == 0) separator = s[i];
        if (s[i] != separator || i + 1 == s.size()) return false;
        ++i;
    }
    return separator == '-' || separator == '.' || separator == '/';
}

int number(std::string_view digits) {
    int v = 0;
    for (char c : digits)
        v = v * 10 + (c - '0');
    return v;
}

// A month by its name, as a date cell formatted "МММ.ГГ" or "MMM YYYY" is
// written ("янв.24", "Январь 2024", "Jan-24", "September 2024"): the first
// three letters name the month, a two-digit year is of this century.
bool parseNamedMonth(std::string_view s, int& year, int& month) {
    static constexpr const char* names[2][12] = {
        {"янв", "фев", "мар", "апр", "май", "июн", "июл", "авг", "сен", "окт", "ноя", "дек"},
        {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"}};
    const auto isLetter = [](char c) { // a Latin letter or a byte of a multi-byte character
        const auto u = static_cast<unsigned char>(c);
        return u >= 0x80 || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
    };
    size_t end = 0;
    while (end < s.size() && isLetter(s[end]))
        ++end;
    if (end == 0) return false;
    const std::string word = LowerCase(s.substr(0, end));
    std::string_view rest = s.substr(end);
    if (!rest.empty() && rest[0] == '.') rest.remove_prefix(1);
    if (!rest.empty() && (rest[0] == ' ' || rest[0] == '-' || rest[0] == '/' || rest[0] == '.'))
        rest.remove_prefix(1);
    if ((rest.size() != 2 && rest.size() != 4) || !std::all_of(rest.begin(), rest.end(), isDigit))
        return false;
    const std::string first3 = CharSubstr(word, 0, 3);
    if (CharCount(first3) < 3) return false;
    // "май" is a whole word; the day of May in the genitive ("мая") as well
    const std::string key = word == "мая" ? "май" : first3;
    for (const auto& language : names)
        for (int m = 0; m < 12; ++m)
            if (key == language[m]) {
                month = m + 1;
                year = number(rest) + (rest.size() == 2 ? 2000 : 0);
                return true;
            }
    return false;
}

} // namespace

int MonthIndex(int year, int month) {
    return year * 12 + month - 1;
}

std::string MonthText(int index) {
    const int year = index >= 0 ? index / 12 : -((-index + 11) / 12);
    const int month = index - year * 12 + 1;
    return fmt::format("{:04}-{:02}", year, month);
}

bool ParseMonth(std::string_view text, int& index) {
    const std::string_view s = withoutTimeOfDay(TrimView(text));
    int year = 0, month = 0, day = 1;
    if (parseNamedMonth(s, year, month)) {
        if (year < kFirstYear || year > kLastYear) return false;
        index = MonthIndex(year, month);
        return true;
    }
    std::vector<std::string_view> g;
    char sep = 0;
    if (!splitNumbers(s, g, sep) || g.size() < 2 || g.size() > 3) return false;
    for (std::string_view d : g)
        if (d.size() > 4) return false;
    const bool yearFirst = g[0].size() == 4;
    const bool yearLast = g.back().size() == 4;
    if (g.size() == 2 && yearFirst && g[1].size() <= 2) { // 2024-01, 2024.01, 2024/01
        year = number(g[0]), month = number(g[1]);
    } else if (g.size() == 2 && yearLast && g[0].size() <= 2) { // 01.2024, 01/2024, 01-2024
        year = number(g[1]), month = number(g[0]);
    } else if (g.size() == 3 && yearFirst && g[1].size() <= 2 && g[2].size() <= 2 && sep != '/') {
        year = number(g[0]), month = number(g[1]), day = number(g[2]); // 2024-01-01, 2024.01.01
    } else if (g.size() == 3 && yearLast && g[0].size() <= 2 && g[1].size() <= 2 && sep == '.') {
        year = number(g[2]), month = number(g[1]), day = number(g[0]); // 01.01.2024
    } else {
        return false;
    }
    if (year < kFirstYear || year > kLastYear || month < 1 || month > 12) return false;
    if (day < 1 || day > daysIn(year, month)) return false;
    index = MonthIndex(year, month);
    return true;
}

long long ReturnedSoFar(const Shipment& s) {
    return std::accumulate(s.returns.begin(), s.returns.end(), 0LL);
}

long long TotalReturns(const FleetTable& t) {
    long long n = 0;
    for (const Shipment& s : t.shipments)
        n += ReturnedSoFar(s);
    return n;
}

} // namespace tovimo
