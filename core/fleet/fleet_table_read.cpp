/*
 * Turns a table file's bytes, an optional second file of shipped units and a plan file into
 * results that carry either the data or an error text. The checks below throw FleetFileError, and
 * each public reader catches it, so callers get ok and error instead of an exception. readTable
 * chooses the form from the first row alone. A wide header goes to ReadWideTable, which must not
 * be given a shipments file. A recognised long header goes to ReadLongTable with the found column
 * positions. The shipments file is parsed before the main table, and its errors are tagged with
 * its own file name.
 */
#include "core/fleet/fleet_table_read.h"

#include "core/fleet/fleet_table_forms.h"

#include <algorithm>

namespace tovimo {

namespace fleet {

// Months are integers one apart, so the age of a return is returned − shipment. With a warranty of
// 12 and shipment month m, returns are accepted in months m through m+11. Month m+12 fails, and
// the message names m+11 as the last covered month. A return month before m fails first.
void CheckReturnMonth(size_t line, size_t column, int shipment, int returned, long long count,
                      int warrantyMonths) {
    const std::string n = " (" + std::to_string(count) + ")";
    if (returned < shipment)
        Fail(line, column,
             "возвраты" + n + " в месяце " + MonthText(returned) + " — раньше месяца отгрузки " +
                 MonthText(shipment));
    if (returned - shipment >= warrantyMonths)
        Fail(line, column,
             "возвраты" + n + " в месяце " + MonthText(returned) + " — после конца гарантии отгрузки " +
                 MonthText(shipment) + " (" + std::to_string(warrantyMonths) + " мес., по " +
                 MonthText(shipment + warrantyMonths - 1) + ")");
}

} // namespace fleet

namespace {

using namespace fleet;

FleetTable readTable(const std::string& bytes, const TableReadSettings& settings) {
    // A warranty of 0 would make returned − shipment ≥ 0 true for every return, so every nonzero
    // return would be refused.
    if (settings.warrantyMonths < 1) Fail(0, 0, "Срок гарантии должен быть не меньше одного месяца");
    const std::vector<CellRow> rows = ReadCellRows(bytes);
    if (rows.empty()) Fail(0, 0, "Файл пуст");
    const CellRow& first = rows.front();
    // The wide form is tried first, and the long form's column names are only looked for when the
    // header is not wide.
    if (IsWideHeader(first)) {
        if (settings.shipments)
            Fail(0, 0,
                 "Файл отгрузок нужен только таблице, где каждая строка — месяц отгрузки, месяц возврата "
                 "и число возвратов: в этой таблице отгрузки уже есть");
        return ReadWideTable(rows, settings);
    }
    if (const auto columns = FindLongColumns(first)) return ReadLongTable(rows, *columns, settings);
    Fail(first.line, 0,
         "не удалось понять заголовок таблицы: ожидаются «Месяц отгрузки», «Отгружено» и месяцы "
         "ГГГГ-ММ по столбцам либо «Месяц отгрузки», «Месяц возврата», «Количество»");
}

// The long form's second file, its errors named with it.
std::vector<MonthUnits> readShipmentsFile(const std::string& bytes) {
    try {
        std::vector<MonthUnits> shipments =
            ReadMonthUnits(ReadCellRows(bytes), "месяц отгрузки", "отгруженных изделий");
        CheckConsecutive(shipments, "месяц отгрузки");
        return shipments;
    } catch (FleetFileError& e) {
        // e is caught by non-const reference, so the plain rethrow carries the same object out
        // with its file name set, and readFleetTable then reports it.
        e.file = kShipmentsFileName;
        throw;
    }
}

FleetReadResult readFleetTable(const std::string& bytes, int warrantyMonths, int dataEnd,
                               const std::string& shipmentsBytes) {
    FleetReadResult result;
    try {
        TableReadSettings settings;
        settings.warrantyMonths = warrantyMonths;
        settings.dataEnd = dataEnd;
        // An empty second file leaves settings.shipments unset, which is what the wide form
        // requires.
        if (!shipmentsBytes.empty()) settings.shipments = readShipmentsFile(shipmentsBytes);
        result.table = readTable(bytes, settings);
        result.ok = true;
    } catch (const FleetFileError& e) {
        // Only FleetFileError is turned into text, with ok left false; other exceptions pass on to
        // the caller.
        result.error = ErrorText(e);
    }
    return result;
}

} // namespace

FleetReadResult ReadFleetTable(const std::string& bytes, int warrantyMonths,
                               const std::string& shipmentsBytes) {
    // A data end of 0 means none was given, and the wide header check skips its end comparisons
    // when dataEnd is 0.
    return readFleetTable(bytes, warrantyMonths, 0, shipmentsBytes);
}

FleetReadResult ReadFleetTableObservedTo(const std::string& bytes, int warrantyMonths, int dataEnd,
                                         const std::string& shipmentsBytes) {
    return readFleetTable(bytes, warrantyMonths, dataEnd, shipmentsBytes);
}

PlanReadResult ReadFleetPlan(const std::string& bytes, int dataEnd) {
    PlanReadResult result;
    try {
        const std::vector<MonthUnits> months =
            ReadMonthUnits(ReadCellRows(bytes), "месяц плана", "изделий в плане");
        // Every plan month must be strictly after dataEnd. A month equal to dataEnd is refused
        // too, because it is already observed.
        for (const MonthUnits& m : months)
            if (m.month <= dataEnd)
                Fail(m.line, m.column,
                     "месяц плана " + MonthText(m.month) + " не позже конца данных " + MonthText(dataEnd) +
                         ": в плане только месяцы после него");
        CheckConsecutive(months, "месяц плана");
        for (const MonthUnits& m : months)
            result.plan.push_back(PlannedShipment{m.month, m.units});
        // The plan is returned in ascending month order.
        std::sort(result.plan.begin(), result.plan.end(),
                  [](const PlannedShipment& a, const PlannedShipment& b) { return a.month < b.month; });
        result.ok = true;
    } catch (const FleetFileError& e) {
        result.error = ErrorText(e);
        // On failure the result has ok false, the error text and an empty plan.
        result.plan.clear();
    }
    return result;
}

} // namespace tovimo
