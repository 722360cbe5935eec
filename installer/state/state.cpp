#include "state/state.hpp"

namespace wizard {

WizardState& ws() {
    static WizardState record;
    return record;
}

} // namespace wizard
