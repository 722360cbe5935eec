// File operations of the program. Failures read like "mkdir C:\x\y: Access is denied.": the
// operation word, a blank, the path, ": " and the system's message.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/error.hpp"
#include "platform/retry.hpp"

namespace platform {

// The failure text of an operation on a path for a system error code, the code kept beside it.
Error fileError(const char* op, const std::string& path, unsigned long code);

// Whether a system error code says the disk is full.
bool isDiskFull(unsigned long code);

// A file operation's tries while another program holds the file: a sharing violation, a lock
// violation or access denied is worth another try after a step's pause, for the per-file bound and
// within the run's budget when one is given (retry.hpp).
struct fileRetry {
    // After a failure with this code: true when it is worth another try (having waited one step);
    // false when it is not, with the code back as the last error.
    bool again(unsigned long code);

    retryBudget* budget = nullptr;
    retryClock clock;
};

// Creates the folder and every missing parent; an existing folder is success ("mkdir").
Status makeDirs(const std::string& path);

// Both writers below leave the file holding exactly the new bytes or, on any failure, exactly what
// it held before: the bytes go to a new file beside it (the file's name with ".new" added), reach
// the disk, and only then take the file's place in one step. A full disk, a failed write or the
// end of the process midway never leave a file cut short under the file's name; the new file is
// deleted on failure. Failures name the file itself: "open", "write", or "replace" when it could
// not be replaced. Opening and replacing are tried again while another program holds a file,
// within the budget when one is given.

// Another file's bytes, copied through a small buffer, so a large file never sits in memory whole.
// The source is opened before anything is written; failures read "open"/"read" with the source's
// path or as above with the target's; sourceFailed tells which side failed.
Status copyFile(const std::string& from, const std::string& to, bool& sourceFailed, retryBudget* budget = nullptr);

// Bytes made in the new file's own memory: fill gets a writable mapping of the new
// file, size bytes long, so that content made in place (an unpacked application) goes to the disk
// without a copy of it in memory. The file has its full size before fill runs, so a disk without
// the room fails at once. A failure of fill ends the write as any other, with fillFailed set.
using fillFn = Status (*)(std::span<std::uint8_t> bytes, const void* context);
Status writeFileInPlace(const std::string& path, std::uint64_t size, fillFn fill, const void* context, bool& fillFailed,
                        retryBudget* budget = nullptr);

struct FileInfo {
    bool isDir = false;
    std::uint64_t size = 0;
    unsigned long attributes = 0;
};
// Type and size of an entry, links followed; empty when it cannot be queried.
std::optional<FileInfo> statPath(const std::string& path);

// Names of a folder's entries ("." and ".." left out), in the order the file system lists them;
// empty optional when the folder cannot be listed.
std::optional<std::vector<std::string>> listDir(const std::string& path);

}   // namespace platform
