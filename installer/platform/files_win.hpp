// File operations of the program. Failures read like "mkdir C:\x\y: Access is denied.": the
// operation word, a blank, the path, ": " and the system's message.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/error.hpp"

namespace platform {

// The failure text of an operation on a path for a system error code, the code kept beside it.
Error fileError(const char* op, const std::string& path, unsigned long code);

// Whether a system error code says the disk is full.
bool isDiskFull(unsigned long code);

// Virus scanners, the search indexer and Explorer's icon extraction open a fresh or just-ended
// program file for a moment: an open or delete that meets such a handle is tried again in short
// steps for about five seconds before its failure counts.
inline constexpr unsigned long fileRetryBoundMs = 5000;
inline constexpr unsigned long fileRetryStepMs = 100;
struct fileRetry {
    // After a failure with this code: true when it is worth another try (having waited one step),
    // which a sharing violation, a lock violation or access denied is; false when it is not, or
    // when the bound has passed since the first failure, with the code back as the last error.
    bool again(unsigned long code);

    unsigned long long since = 0;   // tick of the first failure
};

// Creates the folder and every missing parent; an existing folder is success ("mkdir").
Status makeDirs(const std::string& path);
// Creates or truncates the file so that it holds exactly these bytes ("open", "write"); the open
// is tried again while another program holds the file.
Status writeFile(const std::string& path, std::span<const std::uint8_t> bytes);
// Copies a file through a small buffer, so a large file never sits in memory whole. The source is
// opened before the target is touched; both opens are tried again while the file is held.
// Failures read "open"/"read" with the source's path or "open"/"write" with the target's;
// sourceFailed tells which side failed.
Status copyFile(const std::string& from, const std::string& to, bool& sourceFailed);

struct FileInfo {
    bool isDir = false;
    std::uint64_t size = 0;
    unsigned long attributes = 0;
};
// Type and size of an entry, links followed; empty when it cannot be queried.
std::optional<FileInfo> statPath(const std::string& path);

// Names of a folder's entries ("." and ".." left out), sorted by their UTF-8 bytes;
// empty optional when the folder cannot be listed.
std::optional<std::vector<std::string>> listDir(const std::string& path);

}   // namespace platform
