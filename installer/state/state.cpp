#include "state/state.hpp"

namespace wizard {

namespace {
// Constant-initialised: in place before any code runs, so no thread ever sees it being built.
constinit WizardState record;
}   // namespace

WizardState& ws() { return record; }

}   // namespace wizard
