// The platform wrappers: UTF-8/UTF-16 conversion, system messages, file operations and their
// error texts.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "fixture_files.hpp"
#include "platform/files_win.hpp"
#include "platform/paths.hpp"
#include "platform/syserr_win.hpp"
#include "platform/wide_win.hpp"

using namespace platform;

namespace {

std::vector<std::uint8_t> bytesOf(std::string_view s) { return {s.begin(), s.end()}; }

// A fresh scratch folder as UTF-8, with a Chinese element so that every call converts.
std::string scratch(const wchar_t* tag) {
    std::wstring dir = fixtures::scratchDir(tag) + L"\\仪表 测试";
    CreateDirectoryW(dir.c_str(), nullptr);
    return toUtf8(dir);
}

// The whole file as the test reads it, without the code under test; nothing when it cannot be read.
std::optional<std::vector<std::uint8_t>> contentOf(const std::string& path) {
    HANDLE f = CreateFileW(toWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return std::nullopt;
    std::vector<std::uint8_t> out;
    std::uint8_t buf[65536];
    DWORD got = 0;
    while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got) out.insert(out.end(), buf, buf + got);
    CloseHandle(f);
    return out;
}

// A whole file written as the program writes one: beside it first, then in its place, the old
// one gone once the new one stands.
Status writeWhole(const std::string& path, std::span<const std::uint8_t> bytes) {
    newFile f;
    if (Status s = createNew(f, path)) return s;
    if (Status s = writeNew(f, bytes)) return s;
    if (Status s = finishNew(f)) return s;
    bool keptOld = false;
    if (Status s = replaceKeepingOld(path, keptOld)) return s;
    deleteBeside(path, oldFileSuffix);
    return {};
}

// Another file copied as the program copies its own file.
Status copyWhole(const std::string& from, const std::string& to, bool& sourceFailed) {
    sourceFailed = false;
    newFile f;
    if (Status s = createNew(f, to)) return s;
    if (Status s = copyInto(f, from, sourceFailed)) return s;
    if (Status s = finishNew(f)) return s;
    bool keptOld = false;
    if (Status s = replaceKeepingOld(to, keptOld)) return s;
    deleteBeside(to, oldFileSuffix);
    return {};
}

bool there(const std::string& p) { return GetFileAttributesW(toWide(p).c_str()) != INVALID_FILE_ATTRIBUTES; }

bool isDir(const std::string& p) {
    DWORD a = GetFileAttributesW(toWide(p).c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

}   // namespace

TEST(Wide, RoundTripsChineseAndBeyondTheBmp) {
    const std::string text = "Orvik-gauge仪表 卸载 \U0001F600\U00010400";
    std::wstring w = toWide(text);
    EXPECT_EQ(std::wstring(L"Orvik-gauge\u4EEA\u8868 \u5378\u8F7D \xD83D\xDE00\xD801\xDC00"), w);
    EXPECT_EQ(text, toUtf8(w));
    EXPECT_EQ("", toUtf8(toWide("")));
}

TEST(Wide, Utf16PtrPassesQuestionMarkForTextWithNul) {
    EXPECT_EQ(L"?", utf16Ptr(std::string("C:\\a\0b", 6)));
    EXPECT_EQ(L"?", utf16Ptr(std::string(1, '\0')));
    EXPECT_EQ(L"C:\\\u4EEA\u8868", utf16Ptr("C:\\仪表"));
    std::wstring empty = utf16Ptr("");
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(L'\0', empty.c_str()[0]);
}

TEST(SystemMessage, UsEnglishWithoutLineBreakOrNumberedFallback) {
    // Wine's texts and Windows' texts differ; both are US English.
    std::string m = systemMessage(ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(m == "File not found." || m == "The system cannot find the file specified.") << m;
    m = systemMessage(ERROR_ALREADY_EXISTS);
    EXPECT_TRUE(m == "File already exists." || m == "Cannot create a file when that file already exists.") << m;
    for (DWORD code : {DWORD(ERROR_ACCESS_DENIED), DWORD(ERROR_PATH_NOT_FOUND), DWORD(ERROR_ALREADY_EXISTS)}) {
        std::string t = systemMessage(code);
        ASSERT_FALSE(t.empty()) << code;
        EXPECT_NE('\n', t.back()) << code;
        EXPECT_NE('\r', t.back()) << code;
    }
    EXPECT_EQ("winapi error #536870913", systemMessage(0x20000001));   // customer code: no message
    EXPECT_EQ("winapi error #4294967295", systemMessage(0xFFFFFFFF));
}

TEST(Files, WriteReadRoundTripAndTruncate) {
    std::string dir = scratch(L"files");
    std::string path = dir + "\\卸载.bin";
    std::vector<std::uint8_t> big(3 << 20);
    for (size_t i = 0; i < big.size(); ++i) big[i] = std::uint8_t(i * 2654435761u >> 13);
    ASSERT_FALSE(writeWhole(path, big));
    EXPECT_TRUE(big == contentOf(path));
    // writing again replaces the whole content
    ASSERT_FALSE(writeWhole(path, bytesOf("short")));
    EXPECT_EQ(bytesOf("short"), contentOf(path));
    ASSERT_FALSE(writeWhole(path, {}));
    EXPECT_EQ(std::vector<std::uint8_t>{}, contentOf(path));
}

TEST(Files, MakeDirsCreatesEveryMissingLevelAndAcceptsAnExistingFolder) {
    std::string dir = scratch(L"mkdir");
    std::string deep = dir + "\\a\\仪表\\c/d\\";
    ASSERT_FALSE(makeDirs(deep));
    EXPECT_TRUE(isDir(dir + "\\a\\仪表\\c\\d"));
    EXPECT_FALSE(makeDirs(deep));   // exists: success
    EXPECT_FALSE(makeDirs(dir + "\\a"));
    EXPECT_FALSE(makeDirs("C:\\"));
    // relative to the current folder
    std::string rel = "rel-" + std::to_string(GetCurrentProcessId()) + "\\x\\y";
    ASSERT_FALSE(makeDirs(rel));
    EXPECT_TRUE(isDir(rel));
    RemoveDirectoryW(toWide(rel).c_str());
    RemoveDirectoryW(toWide(rel.substr(0, rel.size() - 2)).c_str());
    RemoveDirectoryW(toWide(rel.substr(0, rel.size() - 4)).c_str());
}

// Failures read: operation word, blank, path, ": ", the system's message for the code.
TEST(Files, ErrorsNameOperationPathAndSystemMessage) {
    std::string dir = scratch(L"errors");
    std::string file = dir + "\\普通文件.txt";
    ASSERT_FALSE(writeWhole(file, bytesOf("x")));

    // the folder itself is a file
    Status s = makeDirs(file);
    ASSERT_TRUE(s);
    EXPECT_EQ("mkdir " + file + ": " + systemMessage(ERROR_ALREADY_EXISTS), s->message);

    // below a file: the walk up stops at the level that cannot be a folder
    s = makeDirs(file + "\\sub\\deeper");
    ASSERT_TRUE(s);
    EXPECT_EQ("mkdir " + file + ": " + systemMessage(ERROR_ALREADY_EXISTS), s->message);
    EXPECT_FALSE(isDir(file + "\\sub"));

    // a file in a missing folder cannot be created
    std::string missing = dir + "\\没有\\f.bin";
    s = writeWhole(missing, bytesOf("x"));
    ASSERT_TRUE(s);
    EXPECT_EQ("open " + missing + ": " + systemMessage(ERROR_PATH_NOT_FOUND), s->message);

    // a folder cannot be replaced by a file; the new file beside it goes again
    s = writeWhole(dir, bytesOf("x"));
    ASSERT_TRUE(s);
    EXPECT_EQ("replace " + dir + ": " + systemMessage(ERROR_ACCESS_DENIED), s->message);
    EXPECT_EQ(DWORD(ERROR_ACCESS_DENIED), s->code);
    EXPECT_TRUE(isDir(dir));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(toWide(dir + ".new").c_str()));

    // a text with a NUL goes to the system as "?", which names no file here
    bool sourceFailed = false;
    s = copyWhole(std::string("C:\\a\0b", 6), dir + "\\copy.bin", sourceFailed);
    ASSERT_TRUE(s);
    EXPECT_EQ(0u, s->message.rfind(std::string("open C:\\a\0b: ", 13), 0));
}

// A source held without sharing cannot be read; a target held so cannot be replaced, and keeps its
// bytes (the new file beside it goes again).
TEST(Files, OpeningFailsWhileAnotherHolderDeniesSharing) {
    std::string path = scratch(L"share") + "\\locked.bin";
    ASSERT_FALSE(writeWhole(path, bytesOf("abc")));
    HANDLE h = CreateFileW(toWide(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    bool sourceFailed = false;
    Status r = copyWhole(path, path + ".copy", sourceFailed);
    Status w = writeWhole(path, bytesOf("x"));
    CloseHandle(h);
    ASSERT_TRUE(r);
    EXPECT_TRUE(sourceFailed);
    EXPECT_EQ("open " + path + ": " + systemMessage(ERROR_SHARING_VIOLATION), r->message);
    ASSERT_TRUE(w);
    // held without leave to be renamed or deleted, it cannot be moved aside
    EXPECT_EQ("replace " + path + ": " + systemMessage(ERROR_SHARING_VIOLATION), w->message);
    EXPECT_EQ(bytesOf("abc"), contentOf(path));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(toWide(path + ".new").c_str()));
}

// A scanner holding a file for a moment (here 2 s, without sharing) delays a write or a copy, on
// either side, but does not fail it; past the bound the failure is as above.
TEST(Files, AFileHeldForAMomentIsWaitedFor) {
    std::string dir = scratch(L"held");
    ASSERT_FALSE(writeWhole(dir + "\\source.bin", bytesOf("source")));
    ASSERT_FALSE(writeWhole(dir + "\\target.bin", bytesOf("old")));
    ASSERT_FALSE(writeWhole(dir + "\\written.bin", bytesOf("old")));
    ASSERT_FALSE(writeWhole(dir + "\\from.bin", bytesOf("from")));
    struct op {
        const char* what;
        std::string held;
        std::function<Status()> run;
        std::string expected;   // the file's bytes afterwards
        std::string check;
    };
    bool sourceFailed = false;
    const op ops[] = {
        {"write", dir + "\\written.bin", [&] { return writeWhole(dir + "\\written.bin", bytesOf("new")); }, "new",
         dir + "\\written.bin"},
        {"copy, target held", dir + "\\target.bin",
         [&] { return copyWhole(dir + "\\from.bin", dir + "\\target.bin", sourceFailed); }, "from",
         dir + "\\target.bin"},
        {"copy, source held", dir + "\\source.bin",
         [&] {
             bool f = false;
             return copyWhole(dir + "\\source.bin", dir + "\\copy.bin", f);
         },
         "source", dir + "\\copy.bin"},
    };
    std::vector<std::thread> threads;
    std::vector<Status> results(std::size(ops));
    std::vector<long long> ms(std::size(ops));
    for (size_t i = 0; i < std::size(ops); ++i) {
        HANDLE h = CreateFileW(toWide(ops[i].held).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, h) << ops[i].what;
        threads.emplace_back([h] {
            Sleep(2000);
            CloseHandle(h);
        });
    }
    for (size_t i = 0; i < std::size(ops); ++i) {
        threads.emplace_back([&, i] {
            ULONGLONG t0 = GetTickCount64();
            results[i] = ops[i].run();
            ms[i] = (long long)(GetTickCount64() - t0);
        });
    }
    for (std::thread& t : threads) t.join();
    for (size_t i = 0; i < std::size(ops); ++i) {
        SCOPED_TRACE(ops[i].what);
        EXPECT_FALSE(results[i]) << results[i]->message;
        EXPECT_EQ(bytesOf(ops[i].expected), contentOf(ops[i].check));
        EXPECT_GE(ms[i], 1500);
        EXPECT_LT(ms[i], 4500);
    }
}

TEST(Files, CopyIntoCopiesInPiecesAndTellsWhichSideFailed) {
    std::string dir = scratch(L"copy");
    std::vector<std::uint8_t> big(3 * (1 << 20) + 12345);   // more than one piece
    for (size_t i = 0; i < big.size(); ++i) big[i] = std::uint8_t(i * 7 + (i >> 11));
    ASSERT_FALSE(writeWhole(dir + "\\from.bin", big));
    ASSERT_FALSE(writeWhole(dir + "\\to.bin", bytesOf("an older, longer file that must not keep its tail")));
    bool sourceFailed = true;
    ASSERT_FALSE(copyWhole(dir + "\\from.bin", dir + "\\to.bin", sourceFailed));
    EXPECT_TRUE(contentOf(dir + "\\to.bin") == big);

    // A missing source fails, and leaves nothing of the target.
    Status s = copyWhole(dir + "\\missing.bin", dir + "\\never.bin", sourceFailed);
    ASSERT_TRUE(s);
    EXPECT_TRUE(sourceFailed);
    EXPECT_EQ("open " + dir + "\\missing.bin: " + systemMessage(ERROR_FILE_NOT_FOUND), s->message);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(toWide(dir + "\\never.bin").c_str()));

    // A target that cannot be created is the target's failure.
    s = copyWhole(dir + "\\from.bin", dir + "\\no such folder\\to.bin", sourceFailed);
    ASSERT_TRUE(s);
    EXPECT_FALSE(sourceFailed);
    EXPECT_EQ("open " + dir + "\\no such folder\\to.bin: " + systemMessage(ERROR_PATH_NOT_FOUND), s->message);
}

// A new file takes its place with the old one kept beside it, and either stays (the old one then
// goes) or is undone: the old bytes back under the name, or, where there was none, no file. A new
// file that never got written, or whose place cannot be taken, goes and leaves the name as it was.
TEST(Files, ANewFileTakesItsPlaceKeepingTheOldOneUntilKeptOrUndone) {
    const std::string dir = scratch(L"replace");
    const std::string file = dir + "\\卸载.exe", old = file + ".old", fresh = file + ".new";
    auto writeBeside = [](const std::string& path, std::string_view text) {
        newFile f;
        ASSERT_FALSE(createNew(f, path));
        ASSERT_FALSE(writeNew(f, bytesOf(text)));
        ASSERT_FALSE(finishNew(f));
    };
    // kept: the new bytes under the name, the old ones beside it until deleted
    ASSERT_FALSE(writeWhole(file, bytesOf("v1")));
    writeBeside(file, "v2");
    EXPECT_EQ(bytesOf("v1"), contentOf(file)) << "a new file beside changes nothing";
    bool keptOld = false;
    ASSERT_FALSE(replaceKeepingOld(file, keptOld));
    EXPECT_TRUE(keptOld);
    EXPECT_EQ(bytesOf("v2"), contentOf(file));
    EXPECT_EQ(bytesOf("v1"), contentOf(old));
    EXPECT_FALSE(there(fresh));
    // undone: the old bytes back
    ASSERT_FALSE(putBackOld(file, keptOld));
    EXPECT_EQ(bytesOf("v1"), contentOf(file));
    EXPECT_FALSE(there(old));
    // undone where nothing stood: no file
    const std::string other = dir + "\\Orvik-gauge仪表.exe";
    writeBeside(other, "new");
    ASSERT_FALSE(replaceKeepingOld(other, keptOld));
    EXPECT_FALSE(keptOld);
    ASSERT_FALSE(putBackOld(other, keptOld));
    EXPECT_FALSE(there(other));
    EXPECT_FALSE(there(other + ".old"));
    // a new file left unfinished goes when its holder does
    {
        newFile f;
        ASSERT_FALSE(createNew(f, file));
        ASSERT_FALSE(writeNew(f, bytesOf("cut short")));
        EXPECT_TRUE(there(fresh));
    }
    EXPECT_FALSE(there(fresh));
    EXPECT_EQ(bytesOf("v1"), contentOf(file));
    // a place that cannot be taken (a folder stands there): the new file goes, nothing moved aside
    const std::string folder = dir + "\\a folder";
    ASSERT_TRUE(CreateDirectoryW(toWide(folder).c_str(), nullptr));
    writeBeside(folder, "x");
    Status s = replaceKeepingOld(folder, keptOld);
    ASSERT_TRUE(s);
    EXPECT_FALSE(keptOld);
    EXPECT_TRUE(isDir(folder));
    EXPECT_FALSE(there(folder + ".new"));
    EXPECT_FALSE(there(folder + ".old"));
}
