// A fleet still in service as manufacturers keep it: the units shipped in each
// month and the returns counted in each calendar month since (a triangle: rows
// are shipment months, columns return months). Months are numbered
// consecutively (year * 12 + month - 1) so that ages are differences.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tovimo {

int MonthIndex(int year, int month); // month 1..12
std::string MonthText(int index);    // "YYYY-MM"
// "YYYY-MM" (also "YYYY.MM", "YYYY/MM", "MM.YYYY", "MM/YYYY", a date in the
// month, "YYYY-MM-DD" or "DD.MM.YYYY" with or without a time of day, and the
// month's name, "янв.24", "Январь 2024", "Jan-24", as spreadsheets write
// them); years 1900 to 2199. False on anything else, the index untouched.
bool ParseMonth(std::string_view text, int& index);

struct Shipment {
    int month = 0;         // shipment month (index)
    long long shipped = 0; // units shipped in it
    // returns[j]: units of this shipment returned in calendar month month + j,
    // j = 0 .. dataEnd - month (the data end month included).
    std::vector<long long> returns;
};

struct FleetTable {
    int dataEnd = 0;                 // the last calendar month observed (taken as complete)
    std::vector<Shipment> shipments; // by month, consecutive, none after dataEnd
};

// Shipments planned after the data end.
struct PlannedShipment {
    int month = 0;
    long long units = 0;
};

long long ReturnedSoFar(const Shipment& s);
long long TotalReturns(const FleetTable& t);

} // namespace tovimo
