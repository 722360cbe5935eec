/*
 * Turns keys into focus moves or clicks: onKey looks up the current mark in the page's focus
 * order, and activate lets an id through to onClick only when it stands there.
 */
#include "wizard/keys.hpp"

#include "wizard/effects.hpp"
#include "wizard/rules.hpp"
#include "state/state.hpp"

namespace wizard {

using namespace state;

void activate(WizardState& w, int id, const std::vector<render::element>& page) {
    if (id != idField && render::placeOf(render::focusOrder(page), id) >= 0) onClick(w, id);
}

bool onKey(WizardState& w, key k, bool inField, const std::vector<render::element>& page) {
    const render::readingOrder order = render::focusOrder(page);
    const int current = inField ? idField : w.focus;
    const int at = render::placeOf(order, current);   // -1: no mark on this page
    switch (k) {
    case key::tab:
    case key::backTab: {
        const int n = static_cast<int>(order.size());
        // With an empty order there is nothing to mark, and the modulo below would divide by zero.
        if (!n) return true;
        // Stepping back adds n - 1 instead of subtracting 1, so the index stays non-negative: with
        // n = 4, place 0 goes to (0 + 3) % 4 = 3.
        const int step = k == key::tab ? 1 : n - 1;
        w.focus = order[at < 0 ? (k == key::tab ? 0 : n - 1) : (at + step) % n]->id;
        effects::focusChanged(w);
        return true;
    }
    case key::space:
        if (inField) return false;
        if (at >= 0) activate(w, current, page);
        return true;
    case key::enter:
        if (at >= 0)
            activate(w, current == idField ? idNext : current, page);   // in the path field: Next
        else if (const int primary = render::enabledPrimary(page))
            activate(w, primary, page);
        return true;
    case key::escape: activate(w, idCancel, page); return true;
    }
    return false;
}

}   // namespace wizard
