/*
 * Checks that progress and status text are stored with or without a window, and that the message
 * needs a nonzero window handle.
 */
#include <gtest/gtest.h>

#include "seams.hpp"
#include "wizard/state.hpp"

using namespace wizard;

TEST(SetProgress, PostsOnlyWhenThereIsAWindow) {
    resetForTest();
    seams::posts.clear();
    setProgress(28, "正在写入程序文件…");
    EXPECT_EQ(28, ws().progress.load());
    EXPECT_EQ("正在写入程序文件…", ws().statusText.get());
    EXPECT_TRUE(seams::posts.empty());
    // No real window is needed: the post lands in the seams list.
    ws().mainWnd = 0x1234;
    setProgress(50, "x");
    ASSERT_EQ(1u, seams::posts.size());
    EXPECT_EQ(std::make_pair(handle(0x1234), msgProgress), seams::posts[0]);
}
