// The long form, as a database query or a spreadsheet's list gives it: a
// line per shipment month, return month and count. A line whose return month
// is empty, or reads "отгружено"/"shipped", gives the units shipped in its
// shipment month instead; so may a second file. Lines of one shipment and
// return month add up, so that a list of claims, one a line, reads too.
#include "core/fleet/fleet_table_forms.h"

#include "core/text/text_codec.h"

#include <algorithm>
#include <array>
#include <map>

namespace tovimo::fleet {

namespace {

bool holdsAny(const std::string& lowered, std::initializer_list<const char*> words) {
    return std::any_of(words.begin(), words.end(),
                       [&](const char* w) { return lowered.find(w) != std::string::npos; });
}

enum class HeaderKind { None, Shipment, Return, ReturnWithoutMonth, Count };

// Which column a header cell names; a count's words are looked for first, as
// "Число возвратов" names a count and not a month.
HeaderKind headerKind(std::string_view cell) {
    const std::string s = LowerCase(cell);
    if (holdsAny(s, {"колич", "кол-во", "число", "count", "number", "quantity", "qty", "units", "шт"}))
        return HeaderKind::Count;
    if (holdsAny(s, {"отгруз", "продаж", "выпуск", "ship", "sale", "sold", "production"}))
        return HeaderKind::Shipment;
    if (holdsAny(s, {"возврат", "отказ", "рекламац", "return", "fail", "claim"}))
        return holdsAny(s, {"месяц", "дата", "период", "month", "date", "period"})
                   ? HeaderKind::Return
                   : HeaderKind::ReturnWithoutMonth;
    return HeaderKind::None;
}

// "отгружено" or "shipped" in the return month's column: the line gives the
// units shipped.
bool isShippedWord(std::string_view cell) {
    const std::string s = LowerCase(cell);
    return s == "отгружено" || s == "отгрузка" || s == "shipped" || s == "shipment";
}

struct ReturnLine {
    int shipment = 0, returned = 0;
    long long count = 0;
    size_t line = 0, shipmentColumn = 0, countColumn = 0;
};

struct LongLines {
    std::vector<MonthUnits> shipments;
    std::vector<ReturnLine> returns;
    int latest = 0;          // the latest month the table names
    size_t latestLine = 0;   // where it is named
    size_t latestColumn = 0; // 1-based
    bool shipmentsFile = false;
    // The latest month of the table and the file of shipped units.
    int last() const {
        int m = latest;
        for (const MonthUnits& s : shipments)
            m = std::max(m, s.month);
        return m;
    }
};

void noteMonth(LongLines& l, int month, size_t line, size_t column) {
    if (month > l.latest) l.latest = month, l.latestLine = line, l.latestColumn = column;
}

LongLines readLines(const std::vector<CellRow>& rows, const LongColumns& c,
                    const TableReadSettings& settings) {
    LongLines l;
    for (size_t r = c.header ? 1 : 0; r < rows.size(); ++r) {
        const CellRow& row = rows[r];
        const int shipment = ParseMonthCell(row, c.shipment, "месяц отгрузки");
        noteMonth(l, shipment, row.line, c.shipment + 1);
        const std::string_view returnedCell = row.cell(c.returned);
        if (returnedCell.empty() || isShippedWord(returnedCell)) {
            if (settings.shipments)
                Fail(row.line, c.returned + 1,
                     "отгруженные изделия заданы и в таблице, и в файле отгрузок: нужно что-то одно");
            const long long units = ParseCount(row, c.count, "отгруженных изделий", false);
            l.shipments.push_back(MonthUnits{shipment, units, row.line, c.shipment + 1});
            continue;
        }
        const int returned = ParseMonthCell(row, c.returned, "месяц возврата");
        noteMonth(l, returned, row.line, c.returned + 1);
        const long long count = ParseCount(row, c.count, "возвратов", false);
        if (count == 0) continue;
        CheckReturnMonth(row.line, c.returned + 1, shipment, returned, count, settings.warrantyMonths);
        l.returns.push_back(ReturnLine{shipment, returned, count, row.line, c.shipment + 1, c.count + 1});
    }
    if (settings.shipments) {
        l.shipments = *settings.shipments;
        l.shipmentsFile = true;
    }
    return l;
}

// The months of the table against the last month observed, when given.
void checkDataEnd(const LongLines& l, int dataEnd) {
    if (dataEnd == 0) return;
    for (const MonthUnits& m : l.shipments)
        if (m.month > dataEnd)
            throw FleetFileError{m.line, m.column,
                                 "месяц отгрузки " + MonthText(m.month) + " позже конца наблюдения " +
                                     MonthText(dataEnd),
                                 l.shipmentsFile ? kShipmentsFileName : ""};
    if (l.latest > dataEnd)
        Fail(l.latestLine, l.latestColumn,
             "месяц " + MonthText(l.latest) + " позже конца наблюдения " + MonthText(dataEnd));
}

} // namespace

std::optional<LongColumns> FindLongColumns(const CellRow& first) {
    if (IsMonth(first.cell(0))) {
        // a line of the long form without a header, not a row of the wide form's
        const std::string_view returned = first.cell(1);
        if (returned.empty() || IsMonth(returned) || isShippedWord(returned))
            return LongColumns{0, 1, 2, false};
        return std::nullopt;
    }
    std::array<std::optional<size_t>, 5> found; // by HeaderKind
    for (size_t c = 0; c < first.cells.size(); ++c) {
        auto& slot = found[static_cast<size_t>(headerKind(first.cells[c]))];
        if (!slot) slot = c;
    }
    auto& shipment = found[static_cast<size_t>(HeaderKind::Shipment)];
    auto& returned = found[static_cast<size_t>(HeaderKind::Return)];
    auto& loose = found[static_cast<size_t>(HeaderKind::ReturnWithoutMonth)];
    auto& count = found[static_cast<size_t>(HeaderKind::Count)];
    // "Returns" beside "Return month" is the count; alone, the return month
    if (!returned) std::swap(returned, loose);
    if (!count) std::swap(count, loose);
    if (!shipment || !returned || !count) return std::nullopt;
    return LongColumns{*shipment, *returned, *count, true};
}

FleetTable ReadLongTable(const std::vector<CellRow>& rows, const LongColumns& columns,
                         const TableReadSettings& settings) {
    const LongLines l = readLines(rows, columns, settings);
    if (l.shipments.empty())
        Fail(0, 0,
             "В таблице не указано, сколько изделий отгружено: нужны строки с пустым месяцем возврата "
             "(или словом «отгружено») либо файл отгрузок");
    checkDataEnd(l, settings.dataEnd);
    try {
        CheckConsecutive(l.shipments, "месяц отгрузки");
    } catch (FleetFileError& e) {
        if (l.shipmentsFile) e.file = kShipmentsFileName;
        throw;
    }
    FleetTable t;
    t.dataEnd = settings.dataEnd != 0 ? settings.dataEnd : l.last();
    std::map<int, size_t> index; // shipment month -> shipment
    for (const MonthUnits& m : l.shipments) {
        index.emplace(m.month, t.shipments.size());
        t.shipments.push_back(Shipment{
            m.month, m.units, std::vector<long long>(static_cast<size_t>(t.dataEnd - m.month + 1), 0)});
    }
    std::vector<long long> sums(t.shipments.size(), 0);
    for (const ReturnLine& r : l.returns) {
        const auto at = index.find(r.shipment);
        if (at == index.end())
            Fail(r.line, r.shipmentColumn,
                 "не указано, сколько изделий отгружено в месяце " + MonthText(r.shipment));
        Shipment& s = t.shipments[at->second];
        long long& sum = sums[at->second];
        sum += r.count;
        if (sum > s.shipped)
            Fail(r.line, r.countColumn,
                 "возвратов отгрузки " + MonthText(r.shipment) + " уже " + std::to_string(sum) +
                     " — больше, чем отгружено (" + std::to_string(s.shipped) + ")");
        s.returns[static_cast<size_t>(r.returned - r.shipment)] += r.count;
    }
    std::sort(t.shipments.begin(), t.shipments.end(),
              [](const Shipment& a, const Shipment& b) { return a.month < b.month; });
    return t;
}

} // namespace tovimo::fleet
