// The wide form: a header row (a label, the shipped units' column, then one
// column per calendar month, consecutive), then a row per shipment month with
// its units shipped and its returns in each calendar month.
#include "core/fleet/fleet_table_forms.h"

#include <algorithm>
#include <map>

namespace tovimo::fleet {

namespace {

// Column 0 holds the shipment month and column 1 the shipped units, so return months begin at
// index 2. Messages add 1 to give 1-based column numbers.
constexpr size_t kFirstMonthColumn = 2; // 0-based

// Span of the header's month columns. For example, first = m and count = 12 give last() = m+11.
struct MonthColumns {
    int first = 0;    // month of the first month column
    size_t count = 0; // month columns
    int last() const { return first + static_cast<int>(count) - 1; }
};

MonthColumns readHeader(const CellRow& header, int dataEnd) {
    if (IsMonth(header.cell(1)))
        Fail(header.line, 2,
             "здесь ожидается заголовок столбца отгруженных изделий, а не месяц «" +
                 std::string(header.cell(1)) + "»: месяцы возвратов идут с третьего столбца");
    MonthColumns m;
    // Each later column must hold exactly first + (c − 2). For example, with 2023-01 at index 2,
    // index 3 expects 2023-02. Reading 2023-01 there counts as a repeat, reading 2023-04 reports
    // 2023-02 as skipped, and any other smaller month is out of order.
    m.first = ParseMonthCell(header, kFirstMonthColumn, "месяц возврата");
    const size_t width = header.width();
    for (size_t c = kFirstMonthColumn + 1; c < width; ++c) {
        const int month = ParseMonthCell(header, c, "месяц возврата");
        const int expected = m.first + static_cast<int>(c - kFirstMonthColumn);
        if (month == expected) continue;
        const std::string text = MonthText(month);
        if (month == expected - 1)
            Fail(header.line, c + 1, "месяц " + text + " повторён");
        else if (month > expected)
            Fail(header.line, c + 1,
                 "пропущен месяц " + MonthText(expected) + " (после " + MonthText(expected - 1) + " идёт " +
                     text + ")");
        else
            Fail(header.line, c + 1,
                 "месяц " + text + " идёт после " + MonthText(expected - 1) +
                     ": месяцы в заголовке идут подряд по возрастанию");
    }
    m.count = width - kFirstMonthColumn;
    // When a data end is given, the last header month must equal it exactly: a later month is
    // refused here and an earlier one just below.
    if (dataEnd != 0 && dataEnd < m.last())
        Fail(header.line, width,
             "месяц " + MonthText(m.last()) + " позже конца наблюдения " + MonthText(dataEnd));
    if (dataEnd != 0 && dataEnd > m.last())
        Fail(header.line, width,
             "последний месяц в заголовке " + MonthText(m.last()) + " раньше конца наблюдения " +
                 MonthText(dataEnd) + ": нет столбцов до " + MonthText(dataEnd));
    return m;
}

// One shipment row's returns, checked cell by cell.
Shipment readRow(const CellRow& row, int month, const MonthColumns& columns, int warrantyMonths) {
    Shipment s;
    s.month = month;
    // Shipped units are read from column 1, and every later return is checked against this value.
    s.shipped = ParseCount(row, 1, "отгруженных изделий", false);
    CheckNoCellsAfter(row, kFirstMonthColumn + columns.count,
                      "правее последнего месяца в заголовке (" + MonthText(columns.last()) + ")");
    // Returns are indexed by age, from the shipment month up to the last header month. A shipment
    // at last−2 gets three slots.
    s.returns.assign(static_cast<size_t>(columns.last() - month + 1), 0);
    long long sum = 0;
    for (size_t j = 0; j < columns.count; ++j) {
        const size_t column = kFirstMonthColumn + j;
        const long long n = ParseCount(row, column, "возвратов", true);
        // Zero cells are skipped before the month check, so zeros before the shipment month or
        // past the warranty are accepted.
        if (n == 0) continue;
        const int returned = columns.first + static_cast<int>(j);
        CheckReturnMonth(row.line, column + 1, month, returned, n, warrantyMonths);
        sum += n;
        // The running total is compared after each cell, so the error names the first month where
        // returns pass the shipped count. With 5 shipped and returns of 3 and then 3, the second
        // cell fails with a total of 6.
        if (sum > s.shipped)
            Fail(row.line, column + 1,
                 "возвратов отгрузки " + MonthText(month) + " к месяцу " + MonthText(returned) + " уже " +
                     std::to_string(sum) + " — больше, чем отгружено (" + std::to_string(s.shipped) + ")");
        s.returns[static_cast<size_t>(returned - month)] = n;
    }
    return s;
}

} // namespace

// The cell-1 case counts a header missing its shipped column as wide, so readHeader can report
// that column rather than the long-form error.
bool IsWideHeader(const CellRow& first) {
    return !IsMonth(first.cell(0)) && (IsMonth(first.cell(1)) || IsMonth(first.cell(kFirstMonthColumn)));
}

FleetTable ReadWideTable(const std::vector<CellRow>& rows, const TableReadSettings& settings) {
    const MonthColumns columns = readHeader(rows.front(), settings.dataEnd);
    FleetTable t;
    // The table's data end is the last header month, whether or not a dataEnd was given.
    t.dataEnd = columns.last();
    // Holds the line of each shipment month already read, so a repeated month can name the earlier
    // line.
    std::map<int, size_t> lineOf; // shipment month -> its row's line
    std::vector<MonthUnits> months;
    for (size_t r = 1; r < rows.size(); ++r) {
        const CellRow& row = rows[r];
        const int month = ParseMonthCell(row, 0, "месяц отгрузки");
        const std::string text = MonthText(month);
        // A shipment month must lie within the header's span of months.
        if (month > columns.last())
            Fail(row.line, 1,
                 "месяц отгрузки " + text + " позже последнего месяца в заголовке " +
                     MonthText(columns.last()));
        if (month < columns.first)
            Fail(row.line, 1,
                 "месяц отгрузки " + text + " раньше первого месяца в заголовке " + MonthText(columns.first) +
                     ": возвраты этой отгрузки до " + MonthText(columns.first) + " неизвестны");
        if (const auto seen = lineOf.find(month); seen != lineOf.end())
            Fail(row.line, 1,
                 "месяц отгрузки " + text + " повторён (он уже в строке " + std::to_string(seen->second) +
                     ")");
        lineOf.emplace(month, row.line);
        t.shipments.push_back(readRow(row, month, columns, settings.warrantyMonths));
        // Each shipment month is recorded with its line and column 1, so the consecutiveness check
        // can point at the row.
        months.push_back(MonthUnits{month, t.shipments.back().shipped, row.line, 1});
    }
    if (t.shipments.empty()) Fail(0, 0, "В таблице нет ни одной строки отгрузки");
    CheckConsecutive(months, "месяц отгрузки");
    // The shipments are returned in ascending month order.
    std::sort(t.shipments.begin(), t.shipments.end(),
              [](const Shipment& a, const Shipment& b) { return a.month < b.month; });
    return t;
}

} // namespace tovimo::fleet
