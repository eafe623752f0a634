// A fleet's table written in the wide form that ReadFleetTable reads back:
// a header row ("Месяц отгрузки", "Отгружено", then the calendar months from
// the first shipment to the data end), a row per shipment with its returns,
// the cells before its shipment month empty. UTF-8, CR LF line ends.
#pragma once

#include "core/fleet/fleet_table.h"

#include <string>

namespace tovimo {

std::string FleetTableText(const FleetTable& t, char separator = ';');

} // namespace tovimo
