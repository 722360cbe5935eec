// The wizard's record, its pages, action ids and worker messages. It sits below the wizard and
// the painter, which are handed the one record of the process and read it; the install and
// uninstall workers see it only through the sink that reports to the window.
#pragma once
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/lock.hpp"

namespace state {

// The pages of each mode, numbered from 0 in each. The two lists are types of their own, so a
// page of one mode is never taken for the other mode's page of the same number.
enum class installPage : std::uint8_t {
    stWelcome = 0,
    stFolder = 1,
    stInstalling = 2,
    stDone = 3,
    stExisting = 4,
    stAppRunning = 5,
};
enum class uninstallPage : std::uint8_t {
    stConfirm = 0,
    stRemoving = 1,
    stRemoved = 2,
};
using enum installPage;
using enum uninstallPage;
inline constexpr int installPageCount = 6;
inline constexpr int uninstallPageCount = 3;
static_assert(int(stAppRunning) + 1 == installPageCount && int(stRemoved) + 1 == uninstallPageCount);

// A page of either mode. It equals only the same page of the same mode; no integer converts to
// it, and it converts to no integer.
class page {
public:
    constexpr page(installPage p) : uninstall_(false), number_(static_cast<std::uint8_t>(p)) {}
    constexpr page(uninstallPage p) : uninstall_(true), number_(static_cast<std::uint8_t>(p)) {}
    constexpr bool ofUninstall() const { return uninstall_; }
    // Its place in its mode's list: the index into a table of that mode's pages.
    constexpr int number() const { return number_; }
    bool operator==(const page&) const = default;

private:
    bool uninstall_;
    std::uint8_t number_;
};

// The install page that p is; none for a page of the uninstall.
constexpr std::optional<installPage> asInstallPage(page p) {
    if (p.ofUninstall()) return std::nullopt;
    return static_cast<installPage>(p.number());
}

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
    // The task failed because the application runs from the file it was to replace (set by the
    // task before msgFailed, taken by the UI thread).
    std::atomic<bool> appInTheWay{false};

    // Page and progress. progress is written by the workers while the UI thread paints. The
    // uninstall opens on stConfirm: whoever sets uninstallMode sets the page with it.
    page state = stWelcome;
    // The page that a Cancel on stAppRunning goes back to.
    installPage resumeState = stWelcome;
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
    // The --dir= folder as the path field shows it (full and long, or as typed when it breaks a
    // rule); none without the switch. engine::decideFolder says where it goes.
    std::optional<std::string> switchDir;
    // The recorded install folder when it is gone and the uninstaller runs where no installation
    // is: the uninstall removes only its record, shortcuts and settings, and says so.
    std::string goneDir;

    // Regions of the last complete paint (UI thread only).
    std::vector<hit> hits;
    // The element that the keyboard's focus mark is on: an action id, idField, or 0 for none
    // (UI thread only). Set by keys, cleared by a click.
    int focus = 0;
    // The element a press of the left button began on (0: none) and the page it was on (UI thread
    // only): a release acts only on the same element of the same page.
    int pressedId = 0;
    page pressedState = stWelcome;

    // Long-lived handles.
    handle hInstance = 0;
    std::atomic<handle> mainWnd{0};
    handle pathEdit = 0;
    handle arrowCursor = 0;
    handle appIcon = 0;
};

}   // namespace state
