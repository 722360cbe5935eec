/*
 * Declares two shortcut creators with the same parameters, each reporting its outcome as a
 * platform::Status.
 */
#pragma once
#include <string>

#include "platform/error.hpp"

namespace engine {

platform::Status createShortcut(const std::string& link, const std::string& target, const std::string& folder);
platform::Status createShortcutCOM(const std::string& link, const std::string& target, const std::string& folder);

} // namespace engine
