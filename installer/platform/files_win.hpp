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

// The failure text of an operation on a path for a system error code.
Error fileError(const char* op, const std::string& path, unsigned long code);

// Creates the folder and every missing parent; an existing folder is success ("mkdir").
Status makeDirs(const std::string& path);
// Creates or truncates the file so that it holds exactly these bytes ("open", "write").
Status writeFile(const std::string& path, std::span<const std::uint8_t> bytes);
// Copies a file through a small buffer, so a large file never sits in memory whole. The source is
// opened before the target is touched. Failures read "open"/"read" with the source's path or
// "open"/"write" with the target's; sourceFailed tells which side failed.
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

} // namespace platform
