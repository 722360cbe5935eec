// The one process-wide wizard record, its page numbers, action ids and worker messages. It sits
// below the wizard and the painter, which both read it; the workers never see it.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/lock.hpp"

namespace wizard {

// The pages of each mode, numbered from 0 in each; `state` holds one of the current mode's.
enum installPage : std::int64_t {
    stWelcome,
    stFolder,
    stInstalling,
    stDone,
    stExisting,
    stAppRunning,
    installPageCount,
};
enum uninstallPage : std::int64_t { stConfirm, stRemoving, stRemoved, uninstallPageCount };

// Action ids of the clickable regions.
inline constexpr int idNext = 1;
inline constexpr int idBack = 2;
inline constexpr int idCancel = 3;
inline constexpr int idBrowse = 4;
inline constexpr int idDesktop = 5;
inline constexpr int idFinish = 6;
inline constexpr int idUninstall = 7;
inline constexpr int idUpdate = 8;
inline constexpr int idOverwrite = 9;
inline constexpr int idStop = 10;
// The path field in the focus order: its control id. It has no action.
inline constexpr int idField = 100;

// Worker messages (WM_APP + 1 ... + 4); both parameters are always 0.
inline constexpr unsigned msgProgress = 0x8001;
inline constexpr unsigned msgDone = 0x8002;
inline constexpr unsigned msgFailed = 0x8003;
inline constexpr unsigned msgStopped = 0x8004;

// A region: right and bottom lie outside it.
struct rect {
    std::int32_t left, top, right, bottom;
    bool operator==(const rect&) const = default;
};
struct hit {
    int id;
    rect r;
    bool operator==(const hit&) const = default;
};

using handle = std::uintptr_t;   // platform handles; 0 means none

struct WizardState {
    // Flags. busy, stopping and desktopShortcut are read by the tasks while the UI thread
    // writes them, so every read and write is whole.
    bool uninstallMode = false;
    std::atomic<bool> busy{false};
    bool installFound = false;
    std::atomic<bool> stopping{false};
    std::atomic<bool> desktopShortcut{true};

    // Page and progress. progress is written by the workers while the UI thread paints.
    std::int64_t state = 0;
    std::int64_t resumeState = 0;
    std::atomic<std::int64_t> progress{0};

    // Texts that tasks write while the UI thread paints: behind one lock, read as copies.
    platform::SharedText installDir;
    platform::SharedText statusText;
    platform::SharedText errorText;
    // What the uninstall could not remove: one path a line, "" when everything went.
    platform::SharedText leftBehind;
    // Written once at start-up, before any task exists.
    std::string existingDir;
    std::string existingVersion;
    std::string startDir;   // the path field's first text (--dir=); "" for the default folder

    // Regions of the last complete paint (UI thread only).
    std::vector<hit> hits;
    // The element that the keyboard's focus mark is on: an action id, idField, or 0 for none
    // (UI thread only). Set by keys, cleared by a click.
    int focus = 0;
    // The element a press of the left button began on (0: none) and the page it was on (UI thread
    // only): a release acts only on the same element of the same page.
    int pressedId = 0;
    std::int64_t pressedState = 0;

    // Long-lived handles.
    handle hInstance = 0;
    std::atomic<handle> mainWnd{0};
    handle pathEdit = 0;
    handle arrowCursor = 0;
    handle appIcon = 0;
};

// The one record of the process.
WizardState& ws();

}   // namespace wizard
