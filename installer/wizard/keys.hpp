// The wizard from the keyboard: Tab and Shift+Tab move the focus mark through the page's
// focusable elements, Space and Enter carry out the marked one, Enter the primary button when no
// mark is on the page, Esc the Cancel button. Every action goes through onClick, so the rules'
// guards hold for keys as for clicks. All run on the UI thread.
#pragma once
#include <vector>

#include "render/layout.hpp"
#include "state/state.hpp"

namespace wizard {

enum class key { tab, backTab, enter, space, escape };

// Carries out a key on the page as it is now (the elements of w's page in its window).
// inField: the path field has the keyboard focus (Enter there means Next, Space types a space).
// Returns false for a key that is not the wizard's: Space in the path field.
bool onKey(state::WizardState& w, key k, bool inField, const std::vector<render::element>& page);

// Carries out the element with the id if it takes the focus on the page (for a button: it is
// enabled), as a click on it would; the path field has no action. For keys and screen readers.
void activate(state::WizardState& w, int id, const std::vector<render::element>& page);

}   // namespace wizard
