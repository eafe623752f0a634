// What the readers of the fleet's files share: a file's bytes as rows of
// trimmed cells with the line each row starts on, the counts and months in
// those cells, and the error that names a line and a column. A check that
// fails throws FleetFileError; the readers' entry points turn it into their
// message, so that nothing of a refused file is ever returned.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tovimo::fleet {

struct FleetFileError {
    size_t line = 0;   // 1-based; 0: the file as a whole
    size_t column = 0; // 1-based; 0: the line as a whole
    std::string what;
    std::string file; // which file, when it is not the one the user named first ("Файл отгрузок")
};

// The long form's second file, as its errors name it.
inline constexpr const char* kShipmentsFileName = "Файл отгрузок";

// "Строка 5, столбец 3: what", or with the file named in front.
std::string ErrorText(const FleetFileError& e);

[[noreturn]] void Fail(size_t line, size_t column, std::string what);

struct CellRow {
    size_t line = 0;                // 1-based line of the file the row starts on
    std::vector<std::string> cells; // trimmed
    // Cells up to the last one that is not empty.
    size_t width() const;
    // A cell's text; empty past the row's end.
    std::string_view cell(size_t column) const;
};

// The rows of a file that are not blank, decoded from UTF-8 or
// Windows-1251 and split at the separator (';', ',' or tab) found in it.
// Throws on an empty or binary file, a file of one column, an unclosed quote.
std::vector<CellRow> ReadCellRows(std::string_view bytes);

// A count: a whole number, not negative, with blanks between groups of three
// digits ("12 000"), or groups parted by ',' or '.' ("12,000"), or zero
// decimals ("5.00"), as spreadsheets write numbers. `what` names the count in
// the genitive ("возвратов"); empty cells are 0 when `emptyIsZero`.
long long ParseCount(const CellRow& row, size_t column, std::string_view what, bool emptyIsZero);
// Whether a cell holds such a count.
bool IsCount(std::string_view cell);

// A month cell ("2024-01" and the forms ParseMonth reads); `what` names it
// ("месяц отгрузки").
int ParseMonthCell(const CellRow& row, size_t column, std::string_view what);
bool IsMonth(std::string_view cell);

// A row's cells after `width` must be empty: else the first of them is named,
// followed by `expected` ("правее последнего месяца в заголовке").
void CheckNoCellsAfter(const CellRow& row, size_t width, std::string_view expected);

// Months and units, one pair a line, header optional: the plan and the
// long form's file of shipped units.
struct MonthUnits {
    int month = 0;
    long long units = 0;
    size_t line = 0, column = 0; // of the month
};
// `monthWhat` names the month ("месяц плана"), `unitsWhat` the units in the
// genitive ("изделий в плане").
std::vector<MonthUnits> ReadMonthUnits(const std::vector<CellRow>& rows, std::string_view monthWhat,
                                       std::string_view unitsWhat);

// Months each once and with none missing between the first and the last,
// in any order: else the second of a pair, or the month after a gap, is
// named. `what` names the months ("месяц отгрузки").
void CheckConsecutive(std::vector<MonthUnits> months, std::string_view what);

} // namespace tovimo::fleet
