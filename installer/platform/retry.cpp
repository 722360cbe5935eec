/*
 * Decides after each failed try whether another is worth it, charging pauses and slow tries to the
 * run's budget.
 */
#include "platform/retry.hpp"

namespace platform {

namespace {
void charge(retryBudget* budget, unsigned long long ms) {
    if (budget) budget->leftMs = ms >= budget->leftMs ? 0 : budget->leftMs - ms;
}
}   // namespace

bool retryClock::again(unsigned long long now, bool held, retryBudget* budget) {
    if (!started) {
        started = true;
        first = now;
    } else if (now - last > fileRetryStepMs) {
        // Failures at 0 and 250 ms: the previous call already charged 100, so 150 goes here.
        charge(budget, now - last - fileRetryStepMs);   // the try itself took long: that counts too
    }
    last = now;
    if (!held || now - first >= fileRetryBoundMs) return false;
    if (budget && budget->leftMs == 0) return false;
    charge(budget, fileRetryStepMs);
    return true;
}

}   // namespace platform
