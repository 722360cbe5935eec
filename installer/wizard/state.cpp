/*
 * Holds one process-wide wizard record, built on first use, and publishes worker progress into it.
 */
#include "wizard/state.hpp"

#include <memory>

namespace wizard {

namespace {
std::unique_ptr<WizardState>& slot() {
    static std::unique_ptr<WizardState> s = std::make_unique<WizardState>();
    return s;
}
} // namespace

WizardState& ws() { return *slot(); }

// Destroys the old record, so references taken from ws() before this call dangle.
void resetForTest() { slot() = std::make_unique<WizardState>(); }

void setProgress(std::int64_t p, std::string s) {
    WizardState& w = ws();
    w.progress.store(p);
    w.statusText.set(std::move(s));
    if (handle wnd = w.mainWnd.load()) postToWindow(wnd, msgProgress);
}

} // namespace wizard
