#include "engine/installation/pending_removal_win.hpp"

#include <windows.h>

#include <cstdint>
#include <vector>

#include "platform/decimal.hpp"
#include "platform/fullpath_win.hpp"
#include "platform/unicode.hpp"
#include "platform/wide_win.hpp"

namespace engine {

namespace {
constexpr DWORD pollMs = 100;

// The folder as the system names it: full, cleaned, long.
std::string canonical(const std::string& dir) { return platform::longPath(platform::fullPath(dir).value_or(dir)); }

std::wstring eventName(const std::string& dir) { return platform::utf16Ptr(removalMarkName(dir)); }

// The process's user (a TOKEN_USER record); empty when the token cannot be read.
std::vector<unsigned char> tokenUser() {
    HANDLE raw = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) return {};
    const platform::unique_kernel token(raw);
    DWORD size = 0;
    GetTokenInformation(raw, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> user(size);   // new's memory is aligned for the record
    if (!size || !GetTokenInformation(raw, TokenUser, user.data(), size, &size)) return {};
    return user;
}

pendingRemoval stateOf(const std::wstring& name) {
    const platform::unique_kernel mark(OpenEventW(SYNCHRONIZE, FALSE, name.c_str()));
    if (!mark) {
        // Anything else under the name (an object of another kind says ERROR_INVALID_HANDLE, one
        // of another user ERROR_ACCESS_DENIED) may hide a removal: it is not "nothing".
        const DWORD err = GetLastError();
        return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND ? pendingRemoval::none
                                                                          : pendingRemoval::unknown;
    }
    return WaitForSingleObject(mark.get(), 0) == WAIT_OBJECT_0 ? pendingRemoval::pageOpen : pendingRemoval::underWay;
}
}   // namespace

std::string removalMarkName(const std::string& dir) {
    // FNV-1a over the lower-case path: an event's name may hold no '\' past its namespace, and a
    // path may be longer than a name may be.
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : platform::toLower(canonical(dir))) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return "Local\\Orvik-gauge-removal-" + platform::hex(h, 16);
}

platform::unique_kernel markRemovalPending(const std::string& dir) {
    // A DACL that grants the user alone: no other user's process (in the same session, say) can
    // open the mark to hold it or to set it.
    const std::vector<unsigned char> user = tokenUser();
    if (user.empty()) return {};
    PSID sid = reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid;
    const DWORD aclSize = DWORD(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + GetLengthSid(sid));
    std::vector<DWORD> aclMemory((aclSize + sizeof(DWORD) - 1) / sizeof(DWORD));   // an ACL is DWORD-aligned
    auto* acl = reinterpret_cast<ACL*>(aclMemory.data());
    SECURITY_DESCRIPTOR sd;
    if (!InitializeAcl(acl, aclSize, ACL_REVISION) || !AddAccessAllowedAce(acl, ACL_REVISION, EVENT_ALL_ACCESS, sid) ||
        !InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION) ||
        !SetSecurityDescriptorDacl(&sd, TRUE, acl, FALSE))
        return {};
    SECURITY_ATTRIBUTES sa{sizeof sa, &sd, TRUE};
    return platform::unique_kernel(CreateEventW(&sa, TRUE, FALSE, eventName(dir).c_str()));
}

void markFinishedPageOpen(const platform::unique_kernel& mark, bool open) {
    if (!mark) return;
    if (open)
        SetEvent(mark.get());
    else
        ResetEvent(mark.get());
}

pendingRemoval pendingRemovalOf(const std::string& dir) { return stateOf(eventName(dir)); }

pendingRemoval waitRemovalDone(const std::string& dir, unsigned long boundMs) {
    const std::wstring name = eventName(dir);
    for (ULONGLONG start = GetTickCount64();; Sleep(pollMs)) {
        const pendingRemoval now = stateOf(name);
        if (now != pendingRemoval::underWay || GetTickCount64() - start >= boundMs) return now;
    }
}

}   // namespace engine
