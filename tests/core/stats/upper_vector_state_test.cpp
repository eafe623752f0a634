// Threads that compute start with the upper halves of the wide vector
// registers clear, whatever the thread that made them left there: with them
// in use, every plain SSE instruction pays a transition (model 3 ran some
// twenty times slower on a window's worker thread).
#include "core/fit/likelihood_gof.h"
#include "core/genetic/genetic_parallel.h"
#include "core/stats/vector_math.h"
#include "tests/core/stats/upper_vector_state.h"

#include <gtest/gtest.h>

#include <vector>

namespace tovimo {
namespace {

using test::DirtiedUpperVectorState;
using test::UpperVectorStateInUse;

#define SKIP_WITHOUT_XINUSE()                                                                                \
    if (!UpperVectorStateInUse()) GTEST_SKIP() << "the processor does not tell the registers' state"

TEST(UpperVectorState, ClearingEmptiesTheCallingThreadsUpperHalves) {
    SKIP_WITHOUT_XINUSE();
    const DirtiedUpperVectorState dirty;
    const bool dirtied = *UpperVectorStateInUse();
    ClearUpperVectorState();
    const bool after = *UpperVectorStateInUse();
    EXPECT_TRUE(dirtied) << "the check cannot see the state it is to check";
    EXPECT_FALSE(after);
}

TEST(UpperVectorState, ReplicateThreadsStartClearFromADirtyCaller) {
    SKIP_WITHOUT_XINUSE();
    std::vector<int> inUse(8, -1);
    const DirtiedUpperVectorState dirty;
    ForEachReplicate(8, 2, [&](int i) { inUse[static_cast<size_t>(i)] = *UpperVectorStateInUse(); });
    for (size_t i = 0; i < inUse.size(); ++i)
        EXPECT_EQ(inUse[i], 0) << i;
}

TEST(UpperVectorState, PoolWorkersStartClearFromADirtyCreator) {
    SKIP_WITHOUT_XINUSE();
    const DirtiedUpperVectorState dirty;
    EvaluationPool pool(3);
    std::vector<int> inUse(pool.threads(), -1);
    pool.ForEachThread([&](std::size_t t) {
        if (t > 0) inUse[t] = *UpperVectorStateInUse(); // the caller's state is its own
    });
    for (size_t t = 1; t < inUse.size(); ++t)
        EXPECT_EQ(inUse[t], 0) << t;
}

} // namespace
} // namespace tovimo
