// A page as clicks, keys and screen readers read it: its elements in reading order, its name, its
// primary button and its clickable regions, all from the list the painter draws.
#include "render/layout.hpp"

namespace render {

namespace {
// Reading order: a box that shares some height with another is in its row.
bool readsBefore(const box& a, const box& b) {
    const bool sameRow = a.y < b.y + b.h && b.y < a.y + a.h;
    return sameRow ? a.x < b.x : a.y < b.y;
}

// The picked elements, each placed before those it reads before and after the rest (an insertion
// sort: "shares a row" is no ordering a library sort may rely on).
readingOrder inReadingOrder(const std::vector<element>& page, bool (*pick)(const element&)) {
    readingOrder l;
    for (const element& e : page) {
        if (!pick(e)) continue;
        auto at = l.end();
        while (at != l.begin() && readsBefore(e.b, (*(at - 1))->b)) --at;
        l.insert(at, &e);
    }
    return l;
}
}   // namespace

readingOrder focusOrder(const std::vector<element>& page) { return inReadingOrder(page, takesFocus); }

readingOrder readerOrder(const std::vector<element>& page) { return inReadingOrder(page, isReaderChild); }

int placeOf(const readingOrder& order, int id) {
    for (std::size_t i = 0; i < order.size(); ++i)
        if (order[i]->id == id) return static_cast<int>(i);
    return -1;
}

std::string_view pageName(const std::vector<element>& page) {
    // Background, band, accent strip, title and subtitle come first; the body follows.
    constexpr std::size_t subtitle = 4;
    if (page.size() <= subtitle) return {};
    for (std::size_t i = subtitle + 1; i < page.size(); ++i) {
        const element& e = page[i];
        if (e.k == kind::line && (e.f == font::title || e.f == font::big)) return e.text;
        if (e.k == kind::fill) break;   // the footer band: no heading
    }
    return page[subtitle].text;
}

int enabledPrimary(const std::vector<element>& page) {
    for (const element& e : page)
        if (e.primary && isUsable(e)) return e.id;
    return 0;
}

void collectHits(const std::vector<element>& page, std::vector<state::hit>& out) {
    out.clear();
    // A disabled button records nothing: a click on it finds no region.
    for (const element& e : page)
        if (isUsable(e)) out.push_back({e.id, {e.b.x, e.b.y, e.b.x + e.b.w, e.b.y + e.b.h}});   // right, bottom outside
}

}   // namespace render
