// Reading and dirtying the upper halves of the YMM registers of the calling
// thread, for the tests that computing threads start with them clear.
#pragma once

#include "core/stats/vector_math.h"

#include <optional>

#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace tovimo::test {

// Whether the upper halves hold anything (XINUSE bit 2, read by XGETBV with
// ECX = 1), or nothing where the processor cannot tell.
inline std::optional<bool> UpperVectorStateInUse() {
#if defined(__x86_64__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_OSXSAVE) || !(c & bit_AVX)) return std::nullopt;
    if (!__get_cpuid_count(0xD, 1, &a, &b, &c, &d) || !(a & (1u << 2))) return std::nullopt;
    unsigned low = 0, high = 0;
    asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(1));
    return (low & 4u) != 0;
#else
    return std::nullopt;
#endif
}

// Leaves ones in the upper half of YMM8, as a library's 256-bit code may, and
// clears the calling thread's upper halves again at the end of its scope, so
// that the rest of the test program does not run at the dirty state's cost.
class DirtiedUpperVectorState {
  public:
    DirtiedUpperVectorState() {
#if defined(__x86_64__)
        if (UpperVectorStateInUse()) asm volatile("vcmpps $15, %%ymm8, %%ymm8, %%ymm8" ::: "xmm8");
#endif
    }
    ~DirtiedUpperVectorState() {
        ClearUpperVectorState();
    }
    DirtiedUpperVectorState(const DirtiedUpperVectorState&) = delete;
    DirtiedUpperVectorState& operator=(const DirtiedUpperVectorState&) = delete;
};

} // namespace tovimo::test
