/*
 * Turns a file's bytes into rows of trimmed cells and reads counts and months from those cells,
 * throwing FleetFileError with a 1-based line and column at the first bad cell. ReadCellRows comes
 * first: it refuses binary or empty text, finds the separator and keeps each non-blank row with
 * the line it starts on. ParseCount, ParseMonthCell and CheckNoCellsAfter read single cells of
 * those rows, while ReadMonthUnits and CheckConsecutive read and check whole lists of months and
 * units. ErrorText formats a caught error, naming the file only when its field is set.
 */
#include "core/fleet/fleet_table_cells.h"

#include "core/fleet/fleet_table.h"
#include "core/text/delimited_text.h"
#include "core/text/text_codec.h"

#include <algorithm>

namespace tovimo::fleet {

namespace {

// Above this no count is believable, and sums of such counts stay far from
// the 64-bit limit.
constexpr long long kMaxCount = 1'000'000'000'000LL;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Blanks that spreadsheets put between groups of thousands: the space, the
// no-break space, the narrow and the thin space.
size_t groupBlankAt(std::string_view s, size_t i) {
    // Returns the width in bytes of the blank at i, so the caller can skip a multi-byte blank
    // whole; 0 when there is none.
    if (s[i] == ' ') return 1;
    if (s.substr(i, 2) == "\xC2\xA0") return 2;
    if (s.substr(i, 3) == "\xE2\x80\xAF" || s.substr(i, 3) == "\xE2\x80\x89") return 3;
    return 0;
}

// "12,000" and "12.000" as groups of thousands: one to three digits, then
// groups of exactly three, all parted by the same mark.
bool groupedThousands(std::string_view s) {
    const size_t first = s.find_first_of(",.");
    // A mark at the start, after more than three digits, or no mark at all (npos) rules out
    // grouping.
    if (first == 0 || first > 3) return false;
    const char mark = s[first];
    // Each group is a mark plus exactly three digits, e.g. "12,000,000" passes, while "1,5" fails
    // because the last group is short.
    for (size_t i = first; i < s.size(); i += 4)
        if (s[i] != mark || i + 4 > s.size() ||
            !std::all_of(s.begin() + static_cast<long>(i) + 1, s.begin() + static_cast<long>(i) + 4, isDigit))
            return false;
    return true;
}

enum class CountKind { Whole, Fraction, NotNumber };

// The magnitude of a count's text without its sign.
CountKind magnitude(std::string_view s, long long& value) {
    std::string compact;
    for (size_t i = 0; i < s.size();) {
        if (const size_t w = groupBlankAt(s, i)) {
            // A blank counts only between two digits: "12 000" reads as 12000, while a leading,
            // trailing or doubled blank makes the text not a number.
            if (compact.empty() || !isDigit(compact.back()) || i + w >= s.size() || !isDigit(s[i + w]))
                return CountKind::NotNumber;
            i += w;
            continue;
        }
        if (!isDigit(s[i]) && s[i] != ',' && s[i] != '.') return CountKind::NotNumber;
        compact += s[i++];
    }
    std::string digits;
    bool fraction = false;
    // "12.000" is read as twelve thousand; "5.00" fails the grouping test (one short group) and
    // goes to the decimal branch.
    if (groupedThousands(compact)) {
        std::copy_if(compact.begin(), compact.end(), std::back_inserter(digits), isDigit);
    } else {
        // In the decimal branch, "3,50" gives 3 with a fraction, "5.00" gives a whole 5, and "5."
        // or "1.2.3" are not numbers.
        const size_t mark = compact.find_first_of(",.");
        digits = compact.substr(0, mark);
        if (mark != std::string::npos) {
            const std::string decimals = compact.substr(mark + 1);
            if (decimals.empty() || !std::all_of(decimals.begin(), decimals.end(), isDigit))
                return CountKind::NotNumber;
            fraction = decimals.find_first_not_of('0') != std::string::npos;
        }
    }
    // A text such as ",5" has no digits before its mark.
    if (digits.empty()) return CountKind::NotNumber;
    value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
        // Capping at one past the limit stops the value from overflowing on long digit strings,
        // while callers can still tell it is too large.
        if (value > kMaxCount) {
            value = kMaxCount + 1;
            break;
        }
    }
    return fraction ? CountKind::Fraction : CountKind::Whole;
}

std::string quoted(std::string_view cell) {
    std::string s(cell);
    for (char& c : s)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    // Tabs and line breaks become spaces so that the quoted cell keeps the message on one line.
    return "«" + s + "»";
}

} // namespace

std::string ErrorText(const FleetFileError& e) {
    const std::string_view file = e.file;
    std::string where;
    if (e.line > 0) {
        where = (file.empty() ? "Строка " : "строка ") + std::to_string(e.line);
        if (e.column > 0) where += ", столбец " + std::to_string(e.column);
    }
    if (file.empty()) return where.empty() ? e.what : where + ": " + e.what;
    if (where.empty())
        return std::string(file) + ": " + LowerCase(CharSubstr(e.what, 0, 1)) + CharSubstr(e.what, 1);
    return std::string(file) + ", " + where + ": " + e.what;
}

void Fail(size_t line, size_t column, std::string what) {
    // The file is left empty; a caller that knows the file sets it before rethrowing.
    throw FleetFileError{line, column, std::move(what), {}};
}

size_t CellRow::width() const {
    size_t n = cells.size();
    while (n > 0 && cells[n - 1].empty())
        --n;
    return n;
}

std::string_view CellRow::cell(size_t column) const {
    return column < cells.size() ? std::string_view(cells[column]) : std::string_view();
}

std::vector<CellRow> ReadCellRows(std::string_view bytes) {
    // a NUL byte anywhere, or 0x98 where the bytes are not UTF-8 (the one byte
    // Windows-1251 leaves without a character): text in neither code page
    const bool neither =
        bytes.find('\0') != std::string_view::npos ||
        (ClassifyFileText(bytes).windows1251 && bytes.find('\x98') != std::string_view::npos);
    // Even a file that passes the byte checks is refused when LooksLikeText rejects it.
    if (neither || !LooksLikeText(bytes))
        Fail(0, 0, "Файл не является текстовой таблицей (в нём двоичные данные)");
    const std::string text = DecodeFileText(bytes);
    // blanks, line ends and separators alone: what a spreadsheet writes for an empty sheet
    if (text.find_first_not_of(" \t\r\n\f;,\"") == std::string::npos) Fail(0, 0, "Файл пуст");
    const auto separator = DetectSeparator(text);
    if (!separator)
        Fail(0, 0,
             "Не удалось найти разделитель столбцов (точка с запятой, запятая или табуляция): "
             "нужны хотя бы два столбца");
    std::vector<CellRow> rows;
    DelimitedReader reader(text, *separator);
    DelimitedRecord record;
    while (reader.next(record)) {
        if (record.unclosedQuote)
            Fail(record.line, 0, "не закрыта кавычка: строка и все строки за ней прочитаны как одна ячейка");
        CellRow row{record.line, {}};
        for (const std::string& f : record.fields)
            row.cells.push_back(Trim(f));
        // Rows whose cells are all empty are dropped, but each kept row keeps its file line, so
        // errors still point to the right place.
        if (row.width() > 0) rows.push_back(std::move(row));
    }
    return rows;
}

namespace {

struct CountText {
    CountKind kind = CountKind::NotNumber;
    bool negative = false;
    long long value = 0;
};

CountText readCount(std::string_view s) {
    CountText c;
    if (s.substr(0, 3) == "\xE2\x88\x92") { // the minus sign
        c.negative = true;
        s.remove_prefix(3);
    } else if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        c.negative = s[0] == '-';
        s.remove_prefix(1);
    }
    c.kind = magnitude(s, c.value);
    return c;
}

} // namespace

bool IsCount(std::string_view cell) {
    const CountText c = readCount(cell);
    // A negative zero such as "-0" is accepted as a count.
    return c.kind == CountKind::Whole && !(c.negative && c.value > 0) && c.value <= kMaxCount;
}

long long ParseCount(const CellRow& row, size_t column, std::string_view what, bool emptyIsZero) {
    const std::string_view s = row.cell(column);
    // Columns in messages are 1-based.
    const size_t at = column + 1;
    if (s.empty()) {
        if (emptyIsZero) return 0;
        Fail(row.line, at, "не указано число " + std::string(what));
    }
    const CountText c = readCount(s);
    const std::string shown = quoted(s);
    if (c.kind == CountKind::NotNumber) Fail(row.line, at, "вместо числа " + std::string(what) + " " + shown);
    // A negative fraction such as "-0.5" is reported as negative rather than as not whole; "-0"
    // passes as zero.
    if (c.negative && (c.value > 0 || c.kind == CountKind::Fraction))
        Fail(row.line, at, "отрицательное число " + std::string(what) + " " + shown);
    if (c.kind == CountKind::Fraction)
        Fail(row.line, at, "число " + std::string(what) + " " + shown + " не целое");
    if (c.value > kMaxCount) Fail(row.line, at, "слишком большое число " + std::string(what) + " " + shown);
    return c.value;
}

bool IsMonth(std::string_view cell) {
    int month = 0;
    return ParseMonth(cell, month);
}

int ParseMonthCell(const CellRow& row, size_t column, std::string_view what) {
    const std::string_view s = row.cell(column);
    if (s.empty()) Fail(row.line, column + 1, "не указан " + std::string(what));
    int month = 0;
    if (!ParseMonth(s, month))
        Fail(row.line, column + 1, "неверный " + std::string(what) + " " + quoted(s) + ": ожидается ГГГГ-ММ");
    return month;
}

void CheckNoCellsAfter(const CellRow& row, size_t width, std::string_view expected) {
    for (size_t c = width; c < row.cells.size(); ++c)
        if (!row.cells[c].empty())
            Fail(row.line, c + 1, "лишняя ячейка " + quoted(row.cells[c]) + " " + std::string(expected));
}

std::vector<MonthUnits> ReadMonthUnits(const std::vector<CellRow>& rows, std::string_view monthWhat,
                                       std::string_view unitsWhat) {
    std::vector<MonthUnits> out;
    // a first row that holds neither a month nor a number is a header
    size_t first = 0;
    // A first row such as "Месяц;Изделий" is skipped; a row like "Месяц;100" is read as data and
    // fails on its month.
    if (!rows.empty() && !IsMonth(rows[0].cell(0)) && !IsCount(rows[0].cell(1))) first = 1;
    for (size_t r = first; r < rows.size(); ++r) {
        const CellRow& row = rows[r];
        MonthUnits m;
        m.month = ParseMonthCell(row, 0, monthWhat);
        m.units = ParseCount(row, 1, unitsWhat, false);
        m.line = row.line;
        // The column of the month, 1-based, where CheckConsecutive points its errors.
        m.column = 1;
        CheckNoCellsAfter(row, 2, "— в строке только месяц и число изделий");
        out.push_back(m);
    }
    if (out.empty()) Fail(0, 0, "В файле нет ни одной строки с месяцем и числом изделий");
    return out;
}

// Taken by value, so sorting leaves the caller's list in its order.
void CheckConsecutive(std::vector<MonthUnits> months, std::string_view what) {
    // The stable sort keeps equal months in their input order, so a duplicate is reported at the
    // later of its lines.
    std::stable_sort(months.begin(), months.end(),
                     [](const MonthUnits& a, const MonthUnits& b) { return a.month < b.month; });
    for (size_t i = 1; i < months.size(); ++i) {
        const MonthUnits &before = months[i - 1], &m = months[i];
        if (m.month == before.month)
            Fail(m.line, m.column,
                 std::string(what) + " " + MonthText(m.month) + " повторён (он уже в строке " +
                     std::to_string(before.line) + ")");
        // After 2024-01 comes 2024-03: the gap is reported as the missing 2024-02, at the line of
        // 2024-03.
        if (m.month > before.month + 1)
            Fail(m.line, m.column,
                 "пропущен " + std::string(what) + " " + MonthText(before.month + 1) + " (после " +
                     MonthText(before.month) + " идёт " + MonthText(m.month) + ")");
    }
}

} // namespace tovimo::fleet
