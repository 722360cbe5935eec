/*
 * Checks that wizard::withProductFolder appends the product folder's name unless the chosen path
 * already ends in it, whatever the case of its Latin letters.
 */
#include <gtest/gtest.h>

#include "wizard/folder_choice.hpp"

TEST(FolderChoice, AppendsTheProductFolderUnlessPicked) {
    struct Case {
        const char* chosen;
        const char* expected;
    } cases[] = {
        {"D:\\Tools", "D:\\Tools\\Orvik-gauge仪表"},
        {"E:\\", "E:\\Orvik-gauge仪表"},                              // no doubled separator after a root
        {"D:\\Apps\\ORVIK-GAUGE仪表", "D:\\Apps\\ORVIK-GAUGE仪表"},   // already the product folder
        {"D:\\Apps\\Orvik-gauge仪表", "D:\\Apps\\Orvik-gauge仪表"},
        {"D:\\Apps\\Orvik-gauge", "D:\\Apps\\Orvik-gauge\\Orvik-gauge仪表"},
        {"\\\\server\\share", "\\\\server\\share\\Orvik-gauge仪表"},
    };
    // A failed row prints its chosen path and the remaining rows still run.
    for (const Case& c : cases) EXPECT_EQ(c.expected, wizard::withProductFolder(c.chosen)) << c.chosen;
}
