#include <gtest/gtest.h>

#include "platform/retry.hpp"

using platform::retryBudget;
using platform::retryClock;

namespace {

// One operation on a file held until `freeAt` (ms on a made-up clock), tried every 100 ms from
// `start`: the time it ends (by success or by giving up) and whether the file was done.
struct outcome {
    unsigned long long end;
    bool done;
};
outcome tryUntil(unsigned long long start, unsigned long long freeAt, retryBudget* budget) {
    retryClock clock;
    for (unsigned long long now = start;; now += 100) {
        if (now >= freeAt) return {now, true};
        if (!clock.again(now, true, budget)) return {now, false};
    }
}

}   // namespace

// Three files held for good: the first two wait five seconds each, the third fails at once, so the
// run waits ten seconds and not fifteen. Work between the files costs nothing.
TEST(RetryBudget, ThreeHeldFilesShareTenSeconds) {
    retryBudget budget;
    outcome a = tryUntil(0, ~0ull, &budget);
    EXPECT_FALSE(a.done);
    EXPECT_EQ(5000u, a.end);
    outcome b = tryUntil(a.end + 3000, ~0ull, &budget);   // three seconds of other work between
    EXPECT_FALSE(b.done);
    EXPECT_EQ(a.end + 3000 + 5000, b.end);
    EXPECT_EQ(0u, budget.leftMs);
    outcome c = tryUntil(b.end + 10, b.end + 200, &budget);   // would be free soon, but the wait is spent
    EXPECT_FALSE(c.done);
    EXPECT_EQ(b.end + 10, c.end);
    // without a budget each file still has its own five seconds
    outcome d = tryUntil(0, ~0ull, nullptr);
    EXPECT_EQ(5000u, d.end);
}

// A file held for a moment costs what was waited for it; the rest stays for the others.
TEST(RetryBudget, AShortHoldCostsOnlyItsWait) {
    retryBudget budget;
    outcome a = tryUntil(1000, 3000, &budget);
    EXPECT_TRUE(a.done);
    EXPECT_EQ(3000u, a.end);
    EXPECT_EQ(8000u, budget.leftMs);
    outcome b = tryUntil(4000, ~0ull, &budget);   // then one for good: its own five seconds
    EXPECT_EQ(9000u, b.end);
    EXPECT_EQ(3000u, budget.leftMs);
    outcome c = tryUntil(9000, ~0ull, &budget);   // and what is left
    EXPECT_FALSE(c.done);
    EXPECT_EQ(12000u, c.end);
    EXPECT_EQ(0u, budget.leftMs);
}

// A slow try (a loaded machine) counts with its real time, and a failure that is no hold is never
// tried again.
TEST(RetryBudget, SlowTriesCountAndOtherFailuresEndAtOnce) {
    retryBudget budget;
    retryClock clock;
    EXPECT_TRUE(clock.again(0, true, &budget));
    EXPECT_TRUE(clock.again(4000, true, &budget));    // that try took four seconds
    EXPECT_EQ(5900u, budget.leftMs);                  // the pause granted now included
    EXPECT_FALSE(clock.again(5000, true, &budget));   // the file's own bound
    retryClock other;
    EXPECT_FALSE(other.again(6000, false, &budget));
    EXPECT_EQ(5000u, budget.leftMs);
}
