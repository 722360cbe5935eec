// The clickable regions every page records, written out once from the layout tables: the host
// test checks the layout module against it, the Wine tests check real paints against it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "state/state.hpp"

namespace expected {

struct page {
    const char* name;
    bool uninstallMode;
    std::int64_t state;
};

// Every page of both modes, plus a number outside each mode's range.
inline const std::vector<page> allPages = {
    {"stWelcome", false, 0},  {"stFolder", false, 1},   {"stInstalling", false, 2}, {"stDone", false, 3},
    {"stExisting", false, 4}, {"stAppRunning", false, 5}, {"install-6", false, 6},   {"install--1", false, -1},
    {"stConfirm", true, 0},   {"stRemoving", true, 1},  {"stRemoved", true, 2},     {"uninstall-3", true, 3},
};

// The regions after a paint of the page in a client area of W x H, in recording order.
inline std::vector<wizard::hit> hits(const page& p, bool busy, bool stopping, std::int32_t W, std::int32_t H) {
    using namespace wizard;
    // Footer buttons: y = H - 44, 32 high.
    auto foot = [&](int id, std::int32_t x, std::int32_t w) { return hit{id, {x, H - 44, x + w, H - 12}}; };
    std::vector<hit> v;
    if (!p.uninstallMode) {
        switch (p.state) {
        case 0:
            if (!busy) v = {foot(idCancel, W - 108, 88), foot(idNext, W - 206, 88)};
            break;
        case 1:
            v = {{idBrowse, {468, 166, 556, 196}}, {idDesktop, {24, 214, 304, 236}}};
            if (!busy)
                for (hit h : {foot(idCancel, W - 108, 88), foot(idNext, W - 206, 88), foot(idBack, W - 304, 88)})
                    v.push_back(h);
            break;
        case 3: v = {foot(idFinish, W - 108, 88)}; break;
        case 4:
            if (!busy) v = {foot(idCancel, W - 108, 88), foot(idOverwrite, W - 226, 108), foot(idUpdate, W - 324, 88)};
            break;
        case 5:
            if (!busy && !stopping) v = {foot(idCancel, W - 108, 88), foot(idStop, W - 206, 88)};
            break;
        default: break;   // stInstalling: a disabled Cancel only; unknown pages: nothing
        }
    } else {
        switch (p.state) {
        case 0:
            if (!busy) v = {foot(idCancel, W - 108, 88), foot(idUninstall, W - 206, 88)};
            break;
        case 2: v = {foot(idFinish, W - 108, 88)}; break;
        default: break;
        }
    }
    return v;
}

inline std::string describe(const std::vector<wizard::hit>& hs) {
    std::string s;
    for (const wizard::hit& h : hs)
        s += "{" + std::to_string(h.id) + ": " + std::to_string(h.r.left) + "," + std::to_string(h.r.top) + "," +
             std::to_string(h.r.right) + "," + std::to_string(h.r.bottom) + "} ";
    return s;
}

} // namespace expected
