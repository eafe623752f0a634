/*
 * Fuzzing entry point that hands every input to the fleet table target.
 */
#include "fuzz/fleet_table_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return tovimo::fuzz::FleetTableTarget(data, size);
}
