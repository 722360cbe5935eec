// Failures are values: an operation returns Status (empty on success) or a value beside one.
#pragma once
#include <optional>
#include <string>

namespace platform {

struct Error {
    std::string message;
    unsigned long code = 0;   // the system's error code when one caused it (a full disk, say), else 0
};
using Status = std::optional<Error>;

inline Status fail(std::string message) { return Error{std::move(message)}; }

}   // namespace platform
