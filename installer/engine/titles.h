// The setup program's title in each mode, written once for the C++ code and the version resource:
// the window's title, the caption of every box (the installer's, in both modes), the start of the
// page header (which adds the version) and the program file's description. Plain macros, so that
// the header joins the version to it when the program is built and the .rc reads it as well.
#pragma once
#define ORVIK_INSTALLER_TITLE "Orvik-gauge仪表 安装程序"
#define ORVIK_UNINSTALLER_TITLE "Orvik-gauge仪表 卸载程序"
