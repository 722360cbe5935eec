// The registration record's root for a test: HKCU\Software\OrvikTest\<pid>, made empty at the
// start and removed at the end. The code under test is given this root, so no test reads, backs
// up or writes the real user key, and tests that only need the registry run side by side.
#pragma once
#include <windows.h>

#include <string>

#include "engine/product/names.hpp"
#include "platform/wide_win.hpp"

class scratchRegistry {
public:
    scratchRegistry() : path_(L"Software\\OrvikTest\\" + std::to_wstring(GetCurrentProcessId())) {
        // Wine hands out the same process ids run after run: what an earlier run left goes first.
        RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
        RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &root_, nullptr);
    }
    ~scratchRegistry() {
        setAccess(false);
        RegCloseKey(root_);
        RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\OrvikTest");   // only when no other test's is left
    }
    scratchRegistry(const scratchRegistry&) = delete;
    scratchRegistry& operator=(const scratchRegistry&) = delete;

    // The root to hand to the code under test, and its path below HKEY_CURRENT_USER.
    HKEY root() const { return root_; }
    const std::wstring& path() const { return path_; }
    // The record's key below HKEY_CURRENT_USER, for the test's own reads and writes.
    std::wstring recordKey() const { return path_ + L"\\" + platform::toWide(engine::uninstallKeyPath); }
    // The record's key as the test reads it itself: opened with this access, or nullptr when missing.
    HKEY openRecord(REGSAM access) const {
        HKEY k = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, recordKey().c_str(), 0, access, &k) != ERROR_SUCCESS) return nullptr;
        return k;
    }
    void deleteRecord() const {
        setAccess(false);
        RegDeleteTreeW(HKEY_CURRENT_USER, recordKey().c_str());
    }
    // Sets the record key's access list: empty denies everyone everything, null allows everything.
    bool setAccess(bool denyAll) const {
        HKEY k;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, recordKey().c_str(), 0, WRITE_DAC, &k)) return false;
        SECURITY_DESCRIPTOR sd;
        InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
        ACL acl;
        InitializeAcl(&acl, sizeof acl, ACL_REVISION);
        SetSecurityDescriptorDacl(&sd, TRUE, denyAll ? &acl : nullptr, FALSE);
        LONG r = RegSetKeySecurity(k, DACL_SECURITY_INFORMATION, &sd);
        RegCloseKey(k);
        return r == ERROR_SUCCESS;
    }

private:
    std::wstring path_;
    HKEY root_ = nullptr;
};
