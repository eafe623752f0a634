// The fleet's table and plan. The first byte chooses: its low five bits the
// warranty (1 to 32 months), bit 5 the plan instead of the table, bit 6 a
// second file of shipped units, which then follows the first byte 0x1E.
#pragma once

#include "core/fleet/fleet_table_read.h"
#include "fuzz/fuzz_checks.h"

#include <cstdint>
#include <string>

namespace tovimo::fuzz {

// Checks a table read against the reader's rules. A refusal must carry a UTF-8 message and keep no
// shipments and a zero data end. A success has shipments in consecutive months, none after the
// data end, and one return count for each month from shipment to data end. For example, a shipment
// in month 10 with data end 12 has three returns. No count is negative, and the returns of a
// shipment add up to no more than it shipped.
inline void CheckFleetTable(const FleetReadResult& r, int warranty) {
    if (!r.ok) {
        Check(!r.error.empty() && IsUtf8(r.error), "a refusal is a UTF-8 message");
        Check(r.table.shipments.empty() && r.table.dataEnd == 0, "a refused table keeps nothing");
        return;
    }
    Check(r.error.empty(), "a table read comes without a message");
    Check(!r.table.shipments.empty(), "a table read has shipments");
    for (size_t i = 0; i < r.table.shipments.size(); ++i) {
        const Shipment& s = r.table.shipments[i];
        Check(i == 0 || s.month == r.table.shipments[i - 1].month + 1, "shipment months are consecutive");
        Check(s.month <= r.table.dataEnd, "no shipment after the data end");
        Check(s.returns.size() == static_cast<size_t>(r.table.dataEnd - s.month + 1),
              "a return for every month from the shipment to the data end");
        Check(s.shipped >= 0, "units shipped are not negative");
        long long sum = 0;
        for (size_t j = 0; j < s.returns.size(); ++j) {
            Check(s.returns[j] >= 0, "returns are not negative");
            // j counts months since the shipment, from 0. With a warranty of 3, only indexes 0 to
            // 2 may hold returns.
            Check(s.returns[j] == 0 || static_cast<int>(j) < warranty, "no return beyond the warranty");
            sum += s.returns[j];
        }
        Check(sum <= s.shipped, "no more returns than units shipped");
    }
}

// Checks a plan read. A refusal carries a UTF-8 message and no months. A success has consecutive
// months, all after the given data end, and none of its planned units is negative.
inline void CheckFleetPlan(const PlanReadResult& r, int dataEnd) {
    if (!r.ok) {
        Check(!r.error.empty() && IsUtf8(r.error), "a refusal is a UTF-8 message");
        Check(r.plan.empty(), "a refused plan keeps nothing");
        return;
    }
    Check(!r.plan.empty(), "a plan read has months");
    for (size_t i = 0; i < r.plan.size(); ++i) {
        Check(r.plan[i].month > dataEnd, "plan months lie after the data end");
        Check(i == 0 || r.plan[i].month == r.plan[i - 1].month + 1, "plan months are consecutive");
        Check(r.plan[i].units >= 0, "planned units are not negative");
    }
}

inline int FleetTableTarget(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // Low five bits 0 to 31 give 1 to 32 months: a first byte of 0x00 gives 1 and 0x1F gives 32.
    const int warranty = 1 + (data[0] & 0x1F);
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] & 0x20) {
        // The plan is read against one fixed data end, so its months can be checked against a
        // known value.
        const int dataEnd = MonthIndex(2024, 5);
        CheckFleetPlan(ReadFleetPlan(bytes, dataEnd), dataEnd);
        return 0;
    }
    std::string shipments;
    if (data[0] & 0x40) {
        // The first 0x1E byte splits the input. Without one, all the bytes stay the table and the
        // shipments text stays empty.
        const size_t cut = bytes.find('\x1E');
        if (cut != std::string::npos) {
            shipments = bytes.substr(cut + 1);
            bytes.resize(cut);
        }
    }
    CheckFleetTable(ReadFleetTable(bytes, warranty, shipments), warranty);
    return 0;
}

} // namespace tovimo::fuzz
