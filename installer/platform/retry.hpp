// How long operations wait for files that other programs hold. Portable: the clock and the pause
// are the caller's, so the arithmetic is tested on the host.
#pragma once

namespace platform {

// Virus scanners, the search indexer and Explorer's icon extraction open a fresh or just-ended
// program file for a moment: an operation that meets such a handle is tried again in short steps,
// for about five seconds per file. One run (an install, an uninstall) waits about ten seconds in
// all; after that each held file fails at once, so that N held files cannot cost N times five.
inline constexpr unsigned long long fileRetryBoundMs = 5000;
inline constexpr unsigned long long runRetryBoundMs = 10000;
inline constexpr unsigned long fileRetryStepMs = 100;

// What one run may still wait for held files. The worker owns it and hands it to each operation.
struct retryBudget {
    unsigned long long leftMs = runRetryBoundMs;
};

// The tries of one operation on one file.
struct retryClock {
    // A try failed at `now` (ms); `held`: because another program holds the file. True when one
    // more try is worth a step's pause, which is then taken from the budget (when there is one),
    // as is the time a try took beyond its pause. Work between operations is never counted.
    bool again(unsigned long long now, bool held, retryBudget* budget);

    bool started = false;
    unsigned long long first = 0, last = 0;
};

}   // namespace platform
