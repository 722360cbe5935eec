// The product's fixed names, each spelt here once. They are macros too: the texts
// (engine/product/texts.hpp) join them into their sentences when the program is built, and the version
// resource (main/setup.rc), which reads only the macros, spells them from here as well.
#pragma once
#include "product.h"   // version and publisher: build settings (cmake/product.cmake)

// The product's name as its users read it: the texts, the titles, the record's DisplayName, the
// program file's description. It may change freely.
#define ORVIK_PRODUCT_NAME "Orvik-gauge仪表"

// The identities: by these an install, an update, the uninstaller and the running-application
// check find what an earlier version left. Changing one makes every earlier installation a
// stranger (its files another program's, its folder not the product's own).
#define ORVIK_APP_STEM "Orvik-gauge仪表"      // the application's file and its shortcuts, less the extension
#define ORVIK_FOLDER_NAME "Orvik-gauge仪表"   // the install folder's own name (removed whole only under it)
#define ORVIK_UNINSTALLER_STEM "卸载"         // the uninstaller's file, less the extension; uninstall mode by it
#define ORVIK_UNINSTALLER_EXE ORVIK_UNINSTALLER_STEM ".exe"
#define ORVIK_SETTINGS_FOLDER "Vistrel"   // the application's settings, in %APPDATA%
// The version resource's names, by which a 卸载.exe is known to be ours (engine/versioninfo).
#define ORVIK_RESOURCE_PRODUCT "Orvik-gauge仪表"   // ProductName
#define ORVIK_INTERNAL_NAME "OrvikGaugeSetup"      // InternalName; with .exe, OriginalFilename
// The setup program's title in each mode: the window's title, the caption of every box (the
// installer's, in both modes), the start of the page header and the program file's description.
#define ORVIK_INSTALLER_TITLE ORVIK_PRODUCT_NAME " 安装程序"
#define ORVIK_UNINSTALLER_TITLE ORVIK_PRODUCT_NAME " 卸载程序"

#ifndef RC_INVOKED
#include <string_view>

namespace engine {

inline constexpr std::string_view productName = ORVIK_PRODUCT_NAME;
inline constexpr std::string_view productFolderName = ORVIK_FOLDER_NAME;
inline constexpr std::string_view productExe = ORVIK_APP_STEM ".exe";
inline constexpr std::string_view uninstallerExe = ORVIK_UNINSTALLER_EXE;
inline constexpr std::string_view uninstallerStem = ORVIK_UNINSTALLER_STEM;
inline constexpr std::string_view shortcutName = ORVIK_APP_STEM ".lnk";
inline constexpr std::string_view settingsFolderName = ORVIK_SETTINGS_FOLDER;
inline constexpr std::string_view uninstallKeyPath =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\OrvikGaugeUsage";
inline constexpr std::string_view uninstallFlag = "--uninstall";
inline constexpr std::string_view quietFlag = "--quiet";
inline constexpr std::string_view passiveFlag = "--passive";
inline constexpr std::string_view appVersion = ORVIK_VERSION;
inline constexpr std::string_view publisher = ORVIK_PUBLISHER;

}   // namespace engine
#endif
