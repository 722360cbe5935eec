// The tests' wizard records: each test file keeps its own, with static storage as the program's
// (a task's thread may still report to it after a test), and makes it fresh for each test, so a
// test never inherits what the last one left in it.
#pragma once
#include <memory>
#include <ostream>

#include "state/state.hpp"

namespace state {

// Never while a task runs.
inline void resetForTest(WizardState& w) {
    std::destroy_at(&w);
    std::construct_at(&w);
}

// A page in a test's message: its name.
inline std::ostream& operator<<(std::ostream& o, page p) {
    static const char* const install[] = {"stWelcome", "stFolder",   "stInstalling",
                                          "stDone",    "stExisting", "stAppRunning"};
    static const char* const uninstall[] = {"stConfirm", "stRemoving", "stRemoved"};
    return o << (p.ofUninstall() ? uninstall[p.number()] : install[p.number()]);
}
inline std::ostream& operator<<(std::ostream& o, installPage p) { return o << page(p); }
inline std::ostream& operator<<(std::ostream& o, uninstallPage p) { return o << page(p); }

}   // namespace state
