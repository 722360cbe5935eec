// File operations of the program. Failures read like "mkdir C:\x\y: Access is denied.": the
// operation word, a blank, the path, ": " and the system's message.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.hpp"
#include "platform/handle_win.hpp"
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

// A file's new bytes go first to a new file beside it (its name with ".new") and reach the disk
// there; only then, when every new file of a run is written, do they take the files' places
// (replaceKeepingOld). A full disk, a failed write or the end of the process midway never leave a
// file cut short under its name, nor the new version of one file beside the old version of
// another. Failures name the file to be replaced: "open", "write", "replace". Opening and
// replacing are tried again while another program holds a file, within the budget when one is
// given.

// A new file being written beside the file it is to replace. Deleted when it goes unless finished.
struct newFile {
    std::string path;   // the file it is to replace
    unique_file file;   // open while it is written
    newFile() = default;
    newFile(const newFile&) = delete;
    newFile& operator=(const newFile&) = delete;
    ~newFile();
};
// Makes (or empties) the new file beside path.
Status createNew(newFile& f, const std::string& path, retryBudget* budget = nullptr);
// Adds the bytes at its end.
Status writeNew(newFile& f, std::span<const std::uint8_t> bytes);
// Another file's bytes, read through a small buffer: a large file never sits in memory whole.
// sourceFailed tells a failure of the source ("open" or "read" naming it) from one of f.
Status copyInto(newFile& f, const std::string& from, bool& sourceFailed, retryBudget* budget = nullptr);
// A file's bytes in order, through the same small buffer, each piece handed to take ("open" or
// "read" naming the file on failure; a failure of take ends the reading with it).
Status readPieces(const std::string& path, void* context, Status (*take)(void* context, std::span<const std::uint8_t>),
                  retryBudget* budget = nullptr);
// Flushed to the disk and closed: it stays beside its file for replaceKeepingOld.
Status finishNew(newFile& f);

// The new file beside path takes its place. What stood there (a file) is kept beside it under
// its name with ".old", until it is deleted (deleteBeside) or put back (putBackOld); keptOld tells
// whether there was one. When the new file cannot take the place, the old one is put back at once
// and the new one deleted.
Status replaceKeepingOld(const std::string& path, bool& keptOld, retryBudget* budget = nullptr);
// The file before replaceKeepingOld back under its name; where there was none, the new file goes.
Status putBackOld(const std::string& path, bool keptOld, retryBudget* budget = nullptr);
// Deletes the file beside path under its name with suffix (newFileSuffix, oldFileSuffix), if any.
void deleteBeside(const std::string& path, std::string_view suffix, retryBudget* budget = nullptr);

// The room on the volume that holds folder: the bytes the user may still write there (quotas
// counted) and the size of the volume's unit of allocation (0 when unknown). False when the
// system cannot tell.
bool roomOn(const std::string& folder, std::uint64_t& free, std::uint64_t& cluster);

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
