// A fresh wizard record for each test: the process has one, and a test must not inherit what
// the last one left in it. Never while a task runs.
#pragma once
#include <memory>

#include "state/state.hpp"

namespace wizard {

inline void resetForTest() {
    WizardState& w = ws();
    std::destroy_at(&w);
    std::construct_at(&w);
}

}   // namespace wizard
