// The product's fixed names. The name and the setup program's titles are macros too: the texts
// (engine/texts.hpp) join them into their sentences when the program is built, and the version
// resource (main/setup.rc), which reads only the macros, spells them from here as well.
#pragma once
#include "product.h"   // version and publisher: build settings (cmake/product.cmake)

#define ORVIK_PRODUCT_NAME "Orvik-gauge仪表"
// The setup program's title in each mode: the window's title, the caption of every box (the
// installer's, in both modes), the start of the page header and the program file's description.
#define ORVIK_INSTALLER_TITLE ORVIK_PRODUCT_NAME " 安装程序"
#define ORVIK_UNINSTALLER_TITLE ORVIK_PRODUCT_NAME " 卸载程序"

#ifndef RC_INVOKED
#include <string_view>

namespace engine {

inline constexpr std::string_view productName = ORVIK_PRODUCT_NAME;
inline constexpr std::string_view productExe = ORVIK_PRODUCT_NAME ".exe";
inline constexpr std::string_view uninstallerExe = "卸载.exe";
inline constexpr std::string_view uninstallerStem = "卸载";
inline constexpr std::string_view shortcutName = ORVIK_PRODUCT_NAME ".lnk";
inline constexpr std::string_view settingsFolderName = "Vistrel";
inline constexpr std::string_view uninstallKeyPath =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\OrvikGaugeUsage";
inline constexpr std::string_view uninstallFlag = "--uninstall";
inline constexpr std::string_view quietFlag = "--quiet";
inline constexpr std::string_view passiveFlag = "--passive";
inline constexpr std::string_view appVersion = ORVIK_VERSION;
inline constexpr std::string_view publisher = ORVIK_PUBLISHER;

}   // namespace engine
#endif
