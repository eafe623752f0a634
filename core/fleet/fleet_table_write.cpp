/*
 * Writes a table back in the wide form. The month columns run from the first element's shipment
 * month to dataEnd, so the earliest shipment must come first. Each row gives a shipment's units
 * and then one cell per month, and a cell is left empty wherever that month falls outside the
 * stored returns.
 */
#include "core/fleet/fleet_table_write.h"

#include "core/text/delimited_text.h"

namespace tovimo {

std::string FleetTableText(const FleetTable& t, char separator) {
    if (t.shipments.empty()) return {};
    const int first = t.shipments.front().month;
    std::vector<std::string> cells = {"Месяц отгрузки", "Отгружено"};
    for (int m = first; m <= t.dataEnd; ++m)
        cells.push_back(MonthText(m));
    std::string text = DelimitedLine(cells, separator);
    for (const Shipment& s : t.shipments) {
        cells.assign({MonthText(s.month), std::to_string(s.shipped)});
        for (int m = first; m <= t.dataEnd; ++m) {
            const int age = m - s.month;
            // A cell is written only when its age is within returns. For a shipment in month m
            // with 3 stored returns, months m to m+2 are filled and every other month is left
            // empty.
            const bool held = age >= 0 && static_cast<size_t>(age) < s.returns.size();
            cells.push_back(held ? std::to_string(s.returns[static_cast<size_t>(age)]) : std::string());
        }
        text += DelimitedLine(cells, separator);
    }
    return text;
}

} // namespace tovimo
