// Every text that a user or a log reader sees, grouped by where it shows. The product's name and
// version come from names.hpp; a text composed around a folder or a number is a function
// (texts.cpp) that builds the whole sentence.
//
//   captions  the windows' titles, the caption of every box, the page header, the folder dialog
//   buttons   the footer's buttons, Browse and the desktop shortcut's tick box
//   pages     each page's subtitle, title and body, in the order of the pages
//   steps     the line under the progress bar, one per step of a run (the log has them too)
//   folder    why a folder typed or given cannot be installed to
//   install   why an install stops, and its hints
//   removal   why an uninstall removes nothing, or only the record
//   payload   a damaged payload
//   system    failures of the window, a task's thread, shortcuts, the record, started programs
//   log       the log's own lines (--log=FILE)
//   help      the switches refused, the help box and what each exit code means
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/product/names.hpp"
#include "platform/paths.hpp"

namespace engine::texts {

// ---- captions ----------------------------------------------------------------------------------
namespace captions {
inline constexpr std::string_view installer = ORVIK_INSTALLER_TITLE;
inline constexpr std::string_view uninstaller = ORVIK_UNINSTALLER_TITLE;
// Every box carries the installer's title, the uninstaller's too.
inline constexpr std::string_view box = ORVIK_INSTALLER_TITLE;
// The page header: the installer's title with the build's version, as in the version resource.
inline constexpr std::string_view installerHeader = ORVIK_INSTALLER_TITLE "  v" ORVIK_VERSION;
inline constexpr std::string_view uninstallerHeader = ORVIK_UNINSTALLER_TITLE;
inline constexpr std::string_view browseDialog = "选择安装文件夹";
}   // namespace captions

// ---- buttons -----------------------------------------------------------------------------------
namespace buttons {
inline constexpr std::string_view cancel = "取消";
inline constexpr std::string_view stop = "停止";
inline constexpr std::string_view next = "下一步";
inline constexpr std::string_view back = "上一步";
inline constexpr std::string_view finish = "完成";
inline constexpr std::string_view overwrite = "覆盖安装";
inline constexpr std::string_view update = "更新";
inline constexpr std::string_view uninstall = "卸载";
inline constexpr std::string_view browse = "浏览";
inline constexpr std::string_view desktopShortcut = "创建桌面快捷方式";
inline constexpr std::string_view tick = "✓";   // in the ticked box
}   // namespace buttons

// ---- pages -------------------------------------------------------------------------------------
// pathAt, when given, receives where the folder starts in the text.
namespace pages {
inline constexpr std::string_view installSubtitle = "安装向导";     // a page of the other mode
inline constexpr std::string_view uninstallSubtitle = "卸载向导";   // every page of the uninstaller

inline constexpr std::string_view welcomeSubtitle = "安装说明";
inline constexpr std::string_view welcomeText =
    "欢迎安装 " ORVIK_PRODUCT_NAME "\n\n"
    "本程序在桌面显示 CPU、内存和 Cursor 模型用量，并提供顶栏与桌面监控面板。\n\n"
    "安装说明\n"
    "1. 默认安装到当前用户目录，一般不需要管理员权限。若你选择 Program Files 等受保护目录，"
    "请用管理员身份运行本安装程序。\n"
    "2. 安装后可在开始菜单、设置 → 应用 中找到「" ORVIK_PRODUCT_NAME "」。\n"
    "3. 卸载请走 设置 → 应用，或运行安装目录里的「" ORVIK_UNINSTALLER_EXE "」。卸载会删除程序文件、开始菜单和"
    "桌面快捷方式、注册表项，以及 %APPDATA%\\" ORVIK_SETTINGS_FOLDER " 中的 Cookie 与设置，不留残留。\n"
    "4. 首次使用：在软件里点 Cookie，粘贴 Cursor 的 WorkosCursorSessionToken（可整段或只贴值），"
    "仅保存在本机。\n"
    "5. 关闭主窗口后程序仍在托盘运行；右键托盘图标可退出。\n"
    "6. 绿色版无需安装，双击即可使用，不会写入系统应用列表。\n\n"
    "请点击「下一步」选择安装位置。";

inline constexpr std::string_view folderSubtitle = "选择安装文件夹";
inline constexpr std::string_view folderTitle = "选择安装文件夹";
inline constexpr std::string_view folderIntro = "程序将安装到下面的文件夹。可直接编辑路径，或点击「浏览」选择。";
inline constexpr std::string_view startMenuAlways = "开始菜单快捷方式将始终创建。";
inline constexpr std::string_view noAdminNeeded = "默认安装到当前用户目录，一般不需要管理员权限。";

inline constexpr std::string_view installingSubtitle = "安装进度";
inline constexpr std::string_view installingTitle = "正在安装";

inline constexpr std::string_view doneSubtitle = "完成";
inline constexpr std::string_view doneTitle = "安装完成";
std::string doneText(std::string_view installDir, std::uint32_t* pathAt = nullptr);

inline constexpr std::string_view existingSubtitle = "检测到已安装";
inline constexpr std::string_view existingTitle = "检测到已安装的程序";
std::string existingText(std::string_view existingVersion, std::string_view existingDir,
                         std::uint32_t* pathAt = nullptr);

inline constexpr std::string_view appRunningSubtitle = "程序正在运行";
inline constexpr std::string_view appRunningTitle = "原程序正在运行";
inline constexpr std::string_view appRunningText = "检测到 " ORVIK_PRODUCT_NAME " 正在运行，无法直接覆盖文件。\n\n"
                                                   "请先点击「停止」退出已安装的程序，然后再继续安装。\n"
                                                   "Cookie 和设置会保留。";
inline constexpr std::string_view appStoppingText = "正在退出已安装的程序…";

inline constexpr std::string_view confirmTitle = "卸载确认";
std::string confirmText(std::string_view installDir, std::uint32_t* pathAt = nullptr);
// The confirmation when the recorded folder is gone: only the record, shortcuts and settings go.
std::string confirmGoneText(std::string_view goneDir, std::uint32_t* pathAt = nullptr);

inline constexpr std::string_view removingTitle = "正在卸载";

inline constexpr std::string_view removedTitle = "卸载完成";
// leftBehind: one path a line, "" when everything went. At most three are named.
std::string removedText(std::string_view leftBehind);
// A folder of at most `most` characters: a longer one keeps its start and its end around "…", cut
// between characters, never inside one. The finished page names three such folders, each of which
// would otherwise fill the page alone.
std::string shortenedFolder(std::string_view folder, std::size_t most);
}   // namespace pages

// ---- steps -------------------------------------------------------------------------------------
namespace steps {
// Before a task's first step.
inline constexpr std::string_view preparingInstall = "准备安装…";
inline constexpr std::string_view preparingUpdate = "准备更新…";
inline constexpr std::string_view preparingUninstall = "准备卸载…";

// The install, in its order; a quiet install ends the running application once the new files are
// written (stoppingApp) and starts it again when it has ended (restartingApp).
inline constexpr std::string_view stoppingApp = "正在退出运行中的程序…";
inline constexpr std::string_view waitingForRemoval = "正在等待上一次卸载完成…";
inline constexpr std::string_view creatingFolder = "正在创建安装目录…";
inline constexpr std::string_view writingApp = "正在写入程序文件…";
inline constexpr std::string_view writingUninstaller = "正在写入卸载程序…";
inline constexpr std::string_view creatingStartMenuShortcut = "正在创建开始菜单快捷方式…";
inline constexpr std::string_view creatingDesktopShortcut = "正在创建桌面快捷方式…";
inline constexpr std::string_view skippedDesktopShortcut = "已跳过桌面快捷方式";
inline constexpr std::string_view writingRecord = "正在写入卸载信息…";
inline constexpr std::string_view installed = "安装完成";
inline constexpr std::string_view restartingApp = "正在重新启动程序…";

// The uninstall, in its order (a gone folder's text comes first: removal::goneFolderText).
inline constexpr std::string_view endingApp = "正在结束运行中的程序…";
inline constexpr std::string_view removingShortcuts = "正在删除快捷方式…";
inline constexpr std::string_view removingSettings = "正在删除本机设置…";
inline constexpr std::string_view removingRecord = "正在删除注册表项…";
inline constexpr std::string_view removingFiles = "正在删除程序文件…";
inline constexpr std::string_view removingFolder = "正在移除安装目录…";
inline constexpr std::string_view uninstalled = "卸载完成";
}   // namespace steps

// ---- folder ------------------------------------------------------------------------------------
namespace folder {
inline constexpr std::string_view none = "请选择安装文件夹。";
// The first name of the path that breaks a rule, and which rule; c.fault is not none.
std::string badName(const platform::nameCheck& c);
// drive: "D:".
std::string driveMissing(std::string_view drive);
// Before the text that the system could not make a full path of.
inline constexpr std::string_view unusable = "无法使用此安装文件夹：\n";
// The folder's files would lie past the system's path limit: not startable, not removable.
inline constexpr std::string_view tooLong =
    "安装路径过长：程序文件的完整路径会超过 Windows 的 260 个字符限制，无法启动或卸载。\n请选择较短的安装路径。";
}   // namespace folder

// ---- install -----------------------------------------------------------------------------------
namespace install {
inline constexpr std::string_view payloadMissing = "安装程序损坏：缺少程序文件。";
// A damaged payload: why (payload group) follows.
std::string damaged(std::string_view why);
// An uninstall of the folder is not over: still at work after the wait, its finished page open
// (closing it removes the folder), or its mark's name held by something else.
std::string removalPending(std::string_view dir);
std::string uninstallerPageOpen(std::string_view dir);
std::string removalUnknown(std::string_view dir);
std::string appNameTaken(std::string_view app);
std::string fileNameTaken(std::string_view path);     // a folder or file stands where the other takes its place
std::string listedFileTaken(std::string_view path);   // a file of the application's is there already, not ours   // a
                                                      // folder stands under the application's name
inline constexpr std::string_view foreignUninstaller =
    "所选文件夹中已有其他程序的「" ORVIK_UNINSTALLER_EXE "」，安装会覆盖它。\n请选择其他文件夹。";
inline constexpr std::string_view uninstallerNotAProgram =
    "所选文件夹中已有名为「" ORVIK_UNINSTALLER_EXE "」的其他文件（不是程序），安装会覆盖它。\n请选择其他文件夹。";
std::string uninstallerUnreadable(std::string_view uninstaller);
std::string uninstallerNameTaken(std::string_view uninstaller);   // a folder stands under 卸载.exe
// Other files in a folder named as the product's own, which the uninstaller removes whole.
std::string userFiles(std::string_view dir);
inline constexpr std::string_view userFilesHint =
    "\n\n卸载 " ORVIK_PRODUCT_NAME " 时会删除整个文件夹，连同这些文件。\n请选择一个空文件夹或新的文件夹。";
// The disk cannot hold both new files: what they need and what is free, in MB (the need rounded
// up, the free room down, so that the two never read the same).
std::string noRoom(std::string_view dir, std::uint64_t needed, std::uint64_t free);

// A write that failed: what, where and the system's why. A denied access adds the hint.
std::string folderNotCreated(std::string_view dir, std::string_view why);
std::string appNotWritten(std::string_view app, std::string_view why);
std::string uninstallerNotWritten(std::string_view uninstaller, std::string_view why);
std::string ownFileUnreadable(std::string_view why);
std::string startMenuShortcutFailed(std::string_view why);
std::string desktopShortcutFailed(std::string_view why);
inline constexpr std::string_view protectedFolderHint =
    "\n\n若目标是 Program Files 等受保护目录，请用管理员身份运行本安装程序。";

// The application runs: the worker's text, the wizard's when Stop failed, the quiet run's.
inline constexpr std::string_view appRunning = "原程序仍在运行。请先点「停止」退出后再安装。";
inline constexpr std::string_view stopFailed = "无法退出正在运行的程序。请先在托盘图标上右键「退出」，再回来安装。";
inline constexpr std::string_view appNotStopped = "无法退出正在运行的程序，未做任何更改。";
}   // namespace install

// ---- removal -----------------------------------------------------------------------------------
namespace removal {
// The uninstaller's folder is not the installation; where the record says it is, if anywhere.
std::string notAnInstallationText(std::string_view dir, std::string_view recordedDir);
// The recorded folder is gone: only the rest goes.
std::string goneFolderText(std::string_view recordedDir);
// The folder's removal could not be marked (engine/installation/pending_removal_win.hpp): the uninstaller's own
// file and the folder stay, so that an install right after is not removed with them.
std::string notMarkedText(std::string_view dir, std::string_view why);
}   // namespace removal

// ---- payload -----------------------------------------------------------------------------------
namespace payload {
inline constexpr std::string_view block = "程序数据";              // the packed block
inline constexpr std::string_view unpacked = "解压后的程序文件";   // the application unpacked
inline constexpr std::string_view ownFile = "安装程序文件";        // the setup program's file, whole
std::string unknownFormat(std::uint64_t bytes);
std::string crcMismatch(std::string_view what, std::uint32_t expected, std::uint32_t found);
std::string unknownMethod(std::uint64_t method);
std::string storedSizeMismatch(std::uint64_t expected, std::uint64_t found);
std::string impossibleSize(std::uint64_t size);   // more than any file can hold
inline constexpr std::string_view storedLengthMismatch = "程序数据长度不符。";
inline constexpr std::string_view appSizeMismatch = "程序文件的大小与程序数据不符。";
inline constexpr std::string_view outOfMemory = "解压程序数据时内存不足。";
inline constexpr std::string_view codeMismatch = "程序数据已损坏：代码与跳转目标不符。";
// at: the bytes of the block (its header counted) read when the decoder stopped; by then it had
// unpacked done of total bytes.
std::string notUnpacked(std::uint64_t at, std::uint64_t done, std::uint64_t total);
// The table of the application's files: what about it is wrong.
std::string badTable(std::string_view why);
inline constexpr std::string_view tableCut = "文件表不完整";
inline constexpr std::string_view tableNoProgram = "第一个文件不是程序文件";
inline constexpr std::string_view tableSizesApart = "各文件大小之和与数据不符";
std::string tableBadName(std::string_view name);   // a name that leaves the folder or is the program's own
std::string unpackedFile(std::string_view name);   // a file of the application, unpacked
}   // namespace payload

// ---- system ------------------------------------------------------------------------------------
// why: the system's message for its error code.
namespace system {
// The fault guard's box, before the fault's description: a C string, as it builds its message
// without allocating.
inline constexpr char startFailed[] = "启动失败: ";
inline constexpr std::string_view windowClassFailed = "窗口类注册失败";
std::string windowNotCreated(std::string_view why);
std::string threadNotStarted(std::string_view why);

inline constexpr std::string_view shortcutNotCreated = "无法创建快捷方式";
inline constexpr std::string_view shortcutNotSaved = "无法保存快捷方式";
inline constexpr std::string_view shortcutSaveFailed = "保存快捷方式失败";

inline constexpr std::string_view recordNotWritten = "无法写入卸载注册表";
inline constexpr std::string_view unknownVersion = "未知";   // a record without DisplayVersion
std::string recordNotDeleted(std::string_view key, std::string_view why);

// Programs started hidden (launch_win.cpp).
std::string programNotFound(std::string_view name);
std::string programNotStarted(std::string_view program, std::string_view why);
std::string waitFailed(std::string_view why);
std::string exitStatus(std::uint64_t code);
std::string nulNotOpened(std::string_view why);
std::string pipeFailed(std::string_view why);
}   // namespace system

// ---- log ---------------------------------------------------------------------------------------
namespace log {
// A run's first line: the product, its version and how it runs.
inline constexpr std::string_view installerStarted = ORVIK_PRODUCT_NAME " " ORVIK_VERSION " 安装程序";
inline constexpr std::string_view uninstallerStarted = ORVIK_PRODUCT_NAME " " ORVIK_VERSION " 卸载程序";
inline constexpr std::string_view quietInstallStarted = ORVIK_PRODUCT_NAME " " ORVIK_VERSION " 静默安装";
inline constexpr std::string_view quietUninstallStarted = ORVIK_PRODUCT_NAME " " ORVIK_VERSION " 静默卸载";
inline constexpr std::string_view passiveInstallStarted = ORVIK_PRODUCT_NAME " " ORVIK_VERSION " 安装（仅显示进度）";
inline constexpr std::string_view passiveUninstallStarted = ORVIK_PRODUCT_NAME " " ORVIK_VERSION " 卸载（仅显示进度）";
// Each before its value.
inline constexpr std::string_view installFolder = "安装文件夹：";
inline constexpr std::string_view leftBehind = "未能删除：";   // a path that stays after an uninstall
inline constexpr std::string_view restartFailed = "无法重新启动程序：";
// How the installed application was started when not through the desktop's shell.
inline constexpr std::string_view noDesktopShell = "没有可用的桌面外壳，直接启动程序。";
inline constexpr std::string_view desktopStartFailed = "桌面外壳未能启动程序，改为直接启动。";
inline constexpr std::string_view startedInJob = "调用者的作业不允许脱离，程序在该作业中启动。";
inline constexpr std::string_view exitedWith = "退出代码：";
// An installed version later than this package's, replaced all the same: the caller asked for
// this package (winget asks for a downgrade only when its user does).
inline constexpr std::string_view downgrade = "降级：已安装的版本较新：";
}   // namespace log

// ---- help --------------------------------------------------------------------------------------
namespace help {
// An argument refused: the reason, then the argument as given.
inline constexpr std::string_view repeated = "参数重复：";
inline constexpr std::string_view missingValue = "参数缺少值：";
inline constexpr std::string_view unknown = "未知的参数：";
inline constexpr std::string_view dirWithUninstall = "卸载时不能指定安装文件夹：";
inline constexpr std::string_view invalidCharacter = "参数含有无效的字符（不成对的代理项）：";

// The help box's lines about each switch (engine::switchTable), each line indented.
inline constexpr std::string_view folderValue = "文件夹";
inline constexpr std::string_view fileValue = "文件";
inline constexpr std::string_view quietSwitch = "    静默运行：不显示窗口，也不提问；结果见退出代码。\n";
inline constexpr std::string_view passiveSwitch =
    "    只显示进度：显示进度条和当前步骤，不提问，结束后自动关闭；结果见退出代码。\n"
    "    与 --quiet 同时使用时不显示窗口。\n";
inline constexpr std::string_view dirSwitch = "    安装文件夹。未指定时：原安装位置，否则默认位置。\n";
inline constexpr std::string_view noDesktopSwitch = "    不创建桌面快捷方式。\n";
inline constexpr std::string_view logSwitch = "    将每一步和每条错误追加写入该文件（UTF-8）。\n";
inline constexpr std::string_view uninstallSwitch = "    卸载（" ORVIK_UNINSTALLER_EXE " 无需此参数）。\n";
inline constexpr std::string_view helpSwitch = "    显示本说明。\n";

// The help box (engine::helpText): this line, the switches, then the exit codes.
inline constexpr std::string_view usage = "用法：" ORVIK_INTERNAL_NAME ".exe [参数]\n\n";
// The help box's last part: each exit code and what it means.
std::string exitCodes();
}   // namespace help

}   // namespace engine::texts
