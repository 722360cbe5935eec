// Test helpers around launches: environment and current folder changed for one test and put
// back, the recorder installed under a tool's name, and the sample application run as the product.
#pragma once
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "fixture_files.hpp"
#include "platform/wide_win.hpp"

namespace standins {

inline std::optional<std::wstring> getEnvW(const wchar_t* name) {
    DWORD n = GetEnvironmentVariableW(name, nullptr, 0);
    if (n == 0) return GetLastError() == ERROR_ENVVAR_NOT_FOUND ? std::nullopt : std::optional<std::wstring>(L"");
    std::wstring v(n, L'\0');
    n = GetEnvironmentVariableW(name, v.data(), n);
    v.resize(n);
    return v;
}

// Sets (or, with nullptr, removes) a variable for the scope and restores the old state after.
class EnvVar {
public:
    EnvVar(const wchar_t* name, const std::wstring* value) : name_(name), old_(getEnvW(name)) { set(value); }
    EnvVar(const wchar_t* name, const std::wstring& value) : EnvVar(name, &value) {}
    ~EnvVar() { SetEnvironmentVariableW(name_.c_str(), old_ ? old_->c_str() : nullptr); }
    void set(const std::wstring* value) { SetEnvironmentVariableW(name_.c_str(), value ? value->c_str() : nullptr); }
    void set(const std::wstring& value) { set(&value); }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    std::wstring name_;
    std::optional<std::wstring> old_;
};

class CurrentDir {
public:
    explicit CurrentDir(const std::wstring& dir) {
        wchar_t buf[MAX_PATH];
        GetCurrentDirectoryW(MAX_PATH, buf);
        old_ = buf;
        SetCurrentDirectoryW(dir.c_str());
    }
    ~CurrentDir() { SetCurrentDirectoryW(old_.c_str()); }
    CurrentDir(const CurrentDir&) = delete;
    CurrentDir& operator=(const CurrentDir&) = delete;

private:
    std::wstring old_;
};

inline std::string readFileUtf8(const std::wstring& path) {
    HANDLE f =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return {};
    std::string s;
    char buf[4096];
    DWORD got = 0;
    while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got) s.append(buf, got);
    CloseHandle(f);
    return s;
}

inline bool writeFileUtf8(const std::wstring& path, const std::string& text) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD w = 0;
    BOOL ok = WriteFile(f, text.data(), DWORD(text.size()), &w, nullptr);
    CloseHandle(f);
    return ok && w == text.size();
}

// Moves one of the user's shell folders (a value name of User Shell Folders such as L"Desktop",
// L"Programs" or L"My Music") to another path for the scope, as folder redirection does; the
// old value is put back at the end.
class ShellFolder {
public:
    ShellFolder(const wchar_t* name, const std::wstring& path) : name_(name) {
        if (RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k_, nullptr)) return;
        wchar_t buf[1024];
        DWORD size = sizeof buf, type = 0;
        if (RegQueryValueExW(k_, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size) == ERROR_SUCCESS) {
            old_ = std::wstring(buf, size / 2);
            oldType_ = type;
        }
        ok_ = set(path);
    }
    ~ShellFolder() {
        if (!k_) return;
        if (old_)
            RegSetValueExW(k_, name_.c_str(), 0, oldType_, reinterpret_cast<const BYTE*>(old_->data()),
                           DWORD(old_->size() * 2));
        else
            RegDeleteValueW(k_, name_.c_str());
        RegCloseKey(k_);
    }
    bool ok() const { return ok_; }
    bool set(const std::wstring& path) {
        return RegSetValueExW(k_, name_.c_str(), 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                              DWORD((path.size() + 1) * 2)) == ERROR_SUCCESS;
    }
    ShellFolder(const ShellFolder&) = delete;
    ShellFolder& operator=(const ShellFolder&) = delete;

private:
    static constexpr const wchar_t* key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
    std::wstring name_;
    HKEY k_ = nullptr;
    std::optional<std::wstring> old_;
    DWORD oldType_ = REG_EXPAND_SZ;
    bool ok_ = false;
};

// The recorder copied as the given tools (e.g. L"tasklist") into a fresh folder that goes first on
// PATH; it logs to `log`, prints the file `output` and exits with `exitCode`. Everything is put
// back at the end of the scope.
class Recorder {
public:
    explicit Recorder(std::initializer_list<const wchar_t*> tools, const wchar_t* tag = L"rec")
        : dir_(fixtures::scratchDir(tag)), log_(dir_ + L"\\calls.log"), output_(dir_ + L"\\output.txt"),
          path_(L"PATH", dir_ + L";" + getEnvW(L"PATH").value_or(L"")), logVar_(L"ORVIK_RECORDER_LOG", log_),
          outVar_(L"ORVIK_RECORDER_OUTPUT", output_), exitVar_(L"ORVIK_RECORDER_EXIT", L"0") {
        for (const wchar_t* t : tools)
            ok_ = fixtures::writeResource(fixtures::recorderId, dir_ + L"\\" + t + L".exe") && ok_;
        ok_ = writeFileUtf8(output_, "") && ok_;
    }
    bool ok() const { return ok_; }
    const std::wstring& dir() const { return dir_; }
    // The command lines received so far, one per run.
    std::vector<std::string> calls() const {
        std::vector<std::string> lines;
        std::string s = readFileUtf8(log_);
        size_t pos = 0;
        while (pos < s.size()) {
            size_t nl = s.find('\n', pos);
            if (nl == std::string::npos) nl = s.size();
            lines.push_back(s.substr(pos, nl - pos));
            pos = nl + 1;
        }
        return lines;
    }
    void answer(const std::string& text, int exitCode = 0) {
        writeFileUtf8(output_, text);
        exitVar_.set(std::to_wstring(exitCode));
    }
    void replacePath(const std::wstring& path) { path_.set(path); }

private:
    std::wstring dir_, log_, output_;
    EnvVar path_, logVar_, outVar_, exitVar_;
    bool ok_ = true;
};

// Runs the file at its path as given: another process of an existing copy, or a copy started
// through a link.
inline constexpr struct existingFileTag {
} existingFile;

// The sample application started under the product's image name from a scratch folder; it is
// terminated at the end of the scope whatever the test did.
class SampleApp {
public:
    // Runs from <scratch>\<folder>\Orvik-gauge仪表.exe: two folders give two copies.
    explicit SampleApp(const std::wstring& args, const wchar_t* folder = L"app") {
        std::wstring dir = fixtures::scratchDir(folder);
        exe_ = dir + L"\\Orvik-gauge仪表.exe";
        if (fixtures::writeResource(fixtures::sampleAppId, exe_)) start(args);
    }
    SampleApp(existingFileTag, const std::wstring& exe, const std::wstring& args) : exe_(exe) { start(args); }
    ~SampleApp() {
        if (!process_) return;
        TerminateProcess(process_, 99);
        WaitForSingleObject(process_, 5000);
        CloseHandle(process_);
    }
    SampleApp(const SampleApp&) = delete;
    SampleApp& operator=(const SampleApp&) = delete;

    HANDLE process() const { return process_; }
    const std::wstring& exe() const { return exe_; }
    bool alive() const { return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }
    // Waits until a top-level window of this class belongs to the app.
    HWND waitWindow(const wchar_t* cls, DWORD ms = 10000) const {
        for (DWORD waited = 0; waited < ms; waited += 20) {
            if (HWND w = FindWindowW(cls, nullptr)) return w;
            if (!alive()) return nullptr;
            Sleep(20);
        }
        return nullptr;
    }

private:
    void start(const std::wstring& args) {
        std::wstring cmd = L"\"" + exe_ + L"\" " + args;
        const std::wstring dir = exe_.substr(0, exe_.rfind(L'\\'));
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        if (!CreateProcessW(exe_.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &si, &pi))
            return;
        CloseHandle(pi.hThread);
        process_ = pi.hProcess;
    }

    std::wstring exe_;
    HANDLE process_ = nullptr;
};

}   // namespace standins
