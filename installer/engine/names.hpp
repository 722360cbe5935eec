// The product's fixed names.
#pragma once
#include <string_view>

#include "engine/titles.h"
#include "product.h"   // version and publisher: build settings (cmake/product.cmake)

namespace engine {

inline constexpr std::string_view productName = "Orvik-gauge仪表";
inline constexpr std::string_view productExe = "Orvik-gauge仪表.exe";
inline constexpr std::string_view uninstallerExe = "卸载.exe";
inline constexpr std::string_view uninstallerStem = "卸载";
inline constexpr std::string_view shortcutName = "Orvik-gauge仪表.lnk";
inline constexpr std::string_view settingsFolderName = "Vistrel";
inline constexpr std::string_view uninstallKeyPath =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\OrvikGaugeUsage";
inline constexpr std::string_view uninstallFlag = "--uninstall";
inline constexpr std::string_view quietFlag = "--quiet";
inline constexpr std::string_view passiveFlag = "--passive";
inline constexpr std::string_view appVersion = ORVIK_VERSION;
inline constexpr std::string_view publisher = ORVIK_PUBLISHER;
inline constexpr std::string_view installerTitle = ORVIK_INSTALLER_TITLE;
inline constexpr std::string_view uninstallerTitle = ORVIK_UNINSTALLER_TITLE;
// Every box carries the installer's title, the uninstaller's too.
inline constexpr std::string_view errorCaption = installerTitle;

}   // namespace engine
