// The texts composed from parts: their wording (the product owner's, pinned here literally once),
// where the folder lies in them, and the removed page's list.
#include <gtest/gtest.h>

#include <string>

#include "engine/product/texts.hpp"
#include "product.h"   // the expected version: the build setting

using namespace engine::texts::pages;

TEST(Texts, WelcomeTextItemsInOrder) {
    // The welcome text's own words are checked where they are drawn (the Wine paint test: they
    // fit their box); here what a slip in the literal would break.
    const std::string welcome(welcomeText);
    EXPECT_EQ(0u, welcome.find("欢迎安装 Orvik-gauge仪表\n\n本程序在桌面显示 CPU、内存和 Cursor 模型用量"));
    EXPECT_NE(std::string::npos, welcome.find("以及 %APPDATA%\\Vistrel 中的 Cookie 与设置"));   // one backslash
    EXPECT_EQ(std::string::npos, welcome.find("\\\\"));
    size_t at = 0;
    for (const char* item : {"\n安装说明\n1. 默认安装", "\n2. 安装后", "\n3. 卸载请走", "\n4. 首次使用",
                             "\n5. 关闭主窗口", "\n6. 绿色版", "\n\n请点击「下一步」选择安装位置。"}) {
        const size_t found = welcome.find(item, at);
        ASSERT_NE(std::string::npos, found) << item;   // present, and after the one before
        at = found + 1;
    }
    EXPECT_TRUE(welcome.ends_with("请点击「下一步」选择安装位置。"));
}

// Each text around a folder, whole, and where the folder starts in it.
TEST(Texts, FolderInItsSentence) {
    struct row {
        std::string (*compose)(std::string_view dir, std::uint32_t* pathAt);
        std::string dir, want;
    };
    const row rows[] = {
        {doneText, "D:\\仪表",
         "已安装到：\nD:\\仪表\n\n可在开始菜单、设置 → 应用 中找到本程序。点击「完成」启动 Orvik-gauge仪表。"},
        {[](std::string_view dir, std::uint32_t* at) { return existingText("1.1.0", dir, at); }, "D:\\旧",
         "本机已安装 Orvik-gauge仪表。\n\n已安装版本：1.1.0\n当前安装包：" ORVIK_VERSION
         "\n安装位置：\nD:\\旧\n\n更新：覆盖到原位置，保留 Cookie 和设置。\n覆盖安装：可改安装目录后再写入。\n"
         "取消：不改动现有程序。"},
        {[](std::string_view dir, std::uint32_t* at) { return existingText("65535.0", dir, at); }, "D:\\新",
         "本机已安装 Orvik-gauge仪表。\n\n已安装版本：65535.0\n当前安装包：" ORVIK_VERSION
         "（比已安装的版本旧，更新将降级）\n安装位置：\nD:\\新\n\n更新：覆盖到原位置，保留 Cookie 和设置。\n"
         "覆盖安装：可改安装目录后再写入。\n取消：不改动现有程序。"},
        {confirmText, "D:\\仪表",
         "确定要卸载 Orvik-gauge仪表吗？将删除程序、快捷方式和本机设置。\n\n安装位置：\nD:\\仪表"},
        {confirmGoneText, "E:\\Apps\\Orvik-gauge仪表",
         "Orvik-gauge仪表 的安装文件夹已不存在，将删除它的安装记录、快捷方式和本机设置。\n\n原安装位置：\n"
         "E:\\Apps\\Orvik-gauge仪表"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.dir);
        std::uint32_t at = 0;
        const std::string text = r.compose(r.dir, &at);
        EXPECT_EQ(r.want, text);
        EXPECT_EQ(r.dir, text.substr(at, r.dir.size()));
        EXPECT_EQ(text, r.compose(r.dir, nullptr));   // the same without asking where
    }
}

TEST(Texts, RemovedNamesThreePathsAtMost) {
    EXPECT_EQ("卸载完成，无残留。", removedText(""));
    const std::string left = "以下内容未能删除（可能正被其他程序使用），请稍后手动删除：";
    EXPECT_EQ(left + "\nOrvik-gauge仪表.exe，位于 D:\\仪表", removedText("D:\\仪表\\Orvik-gauge仪表.exe"));
    EXPECT_EQ(left + "\na，位于 C:\\x\nb，位于 C:\\y\nc，位于 C:\\", removedText("C:\\x\\a\nC:\\y\\b\nC:\\c"));
    EXPECT_EQ(left + "\na，位于 C:\\\nb，位于 C:\\\nc，位于 C:\\\n……另有 1 项",
              removedText("C:\\a\nC:\\b\nC:\\c\nC:\\d"));
    EXPECT_EQ(
        left + "\n1，位于 C:\\\n2，位于 C:\\\n3，位于 C:\\\n……另有 10 项",
        removedText("C:\\1\nC:\\2\nC:\\3\nC:\\4\nC:\\5\nC:\\6\nC:\\7\nC:\\8\nC:\\9\nC:\\10\nC:\\11\nC:\\12\nC:\\13"));
    // A folder past 260 characters keeps its first and last 129 around "…", whole characters
    // (仪 is three bytes): each of the three names stays a few lines.
    const std::string deep = "D:\\" + std::string(150, 'a') + "\\" + std::string(50, 'b') + std::string(60, 'c') + "仪";
    ASSERT_EQ(265u, deep.size() - 2);   // characters: bytes less the two extra of 仪
    EXPECT_EQ(left + "\nx，位于 " + deep.substr(0, 129) + "…" + deep.substr(deep.size() - 131),
              removedText(deep + "\\x"));
    // Any bound, however small, is kept, and never reads past the text.
    const struct {
        std::size_t most;
        const char* want;
    } bounds[] = {{0, ""},     {1, "…"},      {2, "…"},       {3, "仪…d"},
                  {4, "仪…d"}, {5, "仪b…cd"}, {6, "仪bbccd"}, {99, "仪bbccd"}};
    for (const auto& b : bounds) EXPECT_EQ(b.want, shortenedFolder("仪bbccd", b.most)) << b.most;
}
