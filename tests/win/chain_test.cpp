// The uninstall as the wizard wires it, end to end in one process: the real window, the click on
// Uninstall, the worker on its thread, the sink the wizard gives it (logged, then the record), the
// worker messages and the finished page the painter would draw. A report that one link drops
// (a callback left unset when two sinks are joined) fails here, where a test of one piece passes.
//
// The child is this program copied into the install folder as its 卸载.exe, as the installed
// uninstaller runs. The wizard's worker takes the record from HKEY_CURRENT_USER: the child refuses
// to run when the tests' prefix holds a real record there, so it never removes one.
#include <gtest/gtest.h>
#include <windows.h>

#include <sstream>

#include "engine/reporting/log_win.hpp"
#include "engine/product/names.hpp"
#include "engine/product/texts.hpp"
#include "fixture_files.hpp"
#include "render/layout.hpp"
#include "state/state.hpp"
#include "test_state.hpp"
#include "wizard/rules.hpp"
#include "wizard/window_win.hpp"
#include "worker_support.hpp"

#include <shellapi.h>

using namespace support;

namespace {

state::WizardState record;   // static, as the program's: the worker reports to it

bool realRecordExists() {
    HKEY k = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, w(engine::uninstallKeyPath).c_str(), 0, KEY_READ, &k)) return false;
    RegCloseKey(k);
    return true;
}

// Child mode, before the tests are registered:
//   <copy of this program in the install folder> --chain-child <report file> <log file>
// Writes "page <n>" and every text of the page it ended on, one per line (line breaks as "\n").
const bool isChild = [] {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 4 || wcscmp(argv[1], L"--chain-child")) return false;
    std::string out;
    if (realRecordExists()) {
        out = "refused: the prefix holds a real record\n";
    } else {
        engine::openLog(u8(argv[3]));
        state::resetForTest(record);
        record.uninstallMode = true;
        record.state = state::stConfirm;
        if (wizard::openWindow(record)) ExitProcess(2);
        wizard::onClick(record, state::idUninstall);
        MSG m;
        for (ULONGLONG start = GetTickCount64(); record.state != state::page(state::stRemoved) &&
                                                 record.state != state::page(state::stConfirm) &&
                                                 GetTickCount64() - start < 60000;) {
            while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
            Sleep(10);
        }
        out = "page " + std::to_string(record.state.number()) + "\n";
        for (const render::element& e : render::pageElements(render::snapshot(record), {600, 520})) {
            std::string text = e.text;
            for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos;) text.replace(at, 1, "\\n");
            if (!text.empty()) out += text + "\n";
        }
        DestroyWindow(reinterpret_cast<HWND>(record.mainWnd.load()));
    }
    putFile(u8(argv[2]), out);
    ExitProcess(0);
}();

TEST(WizardChain, AFileHeldThroughTheUninstallIsNamedOnTheFinishedPageAndInTheLog) {
    ASSERT_FALSE(realRecordExists()) << "the tests' prefix holds a real record; nothing is run";
    userwideGuard userwide;
    const std::string root = u8(fixtures::scratchDir(L"chain"));
    const std::string dir = root + "\\Programs\\" + std::string(engine::productName);
    const std::string held = dir + "\\data.db", reportFile = root + "\\report.txt", log = root + "\\setup.log";
    ASSERT_TRUE(makeDir(dir));
    ASSERT_TRUE(CopyFileW(w(selfPath()).c_str(), w(dir + "\\卸载.exe").c_str(), FALSE));
    ASSERT_TRUE(fixtures::writeResource(fixtures::sampleAppId, w(dir + "\\" + std::string(engine::productExe))));
    ASSERT_TRUE(putFile(held, "the application's data"));
    for (const std::string& lnk : {engine::startMenuLnk(), engine::desktopLnk()}) {
        ASSERT_TRUE(makeDir(lnk.substr(0, lnk.rfind('\\'))));
        ASSERT_TRUE(putFile(lnk, "shortcut"));
    }
    // Held without sharing through the whole run, as by a program that keeps its database open.
    HANDLE h = CreateFileW(w(held).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);

    const std::string exe = dir + "\\卸载.exe";
    std::wstring cl = L"\"" + w(exe) + L"\" --chain-child \"" + w(reportFile) + L"\" \"" + w(log) + L"\"";
    STARTUPINFOW si{sizeof si};
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(
        CreateProcessW(w(exe).c_str(), cl.data(), nullptr, nullptr, FALSE, 0, nullptr, w(root).c_str(), &si, &pi));
    WaitForSingleObject(pi.hProcess, 90000);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    CloseHandle(h);

    auto report = bytesOf(reportFile);
    ASSERT_TRUE(report) << "the child wrote no report";
    const std::string page(report->begin(), report->end());
    const std::string removed = "page " + std::to_string(state::page(state::stRemoved).number()) + "\n";
    ASSERT_TRUE(page.starts_with(removed)) << page;
    EXPECT_NE(std::string::npos, page.find("以下内容未能删除")) << page;
    EXPECT_NE(std::string::npos, page.find("data.db，位于 " + dir)) << page;
    EXPECT_EQ(std::string::npos, page.find("无残留")) << page;

    auto logged = bytesOf(log);
    ASSERT_TRUE(logged);
    const std::string text(logged->begin(), logged->end());
    EXPECT_NE(std::string::npos, text.find(std::string(engine::texts::log::leftBehind) + held + "\r\n")) << text;
    EXPECT_FALSE(exists(engine::startMenuLnk()));

    // the delayed removal may still hold the folder for a moment
    for (int i = 0; i < 100 && exists(root); ++i) {
        removeAll(root);
        if (exists(root)) Sleep(100);
    }
}

}   // namespace
