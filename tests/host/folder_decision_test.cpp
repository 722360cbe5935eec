#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/places/installdir.hpp"

namespace {

// Which text each run installs into, the same for the wizard's field and a quiet or passive run.
TEST(FolderDecision, TheSwitchWinsThenTheRecordThenTheDefault) {
    const std::string def = "C:\\Users\\Ann\\AppData\\Local\\Programs\\Orvik-gauge仪表";
    struct Case {
        const char* name;
        std::optional<std::string> switchDir, recordedDir;
        std::string expected;
    } cases[] = {
        {"nothing given: the default", std::nullopt, std::nullopt, def},
        {"an earlier installation: updated in place", std::nullopt, "D:\\Old", "D:\\Old"},
        {"--dir= alone", "E:\\New", std::nullopt, "E:\\New"},
        {"--dir= beside an earlier installation: the switch", "E:\\New", "D:\\Old", "E:\\New"},
        // An empty switch is still the switch: the folder rules refuse it, never the default.
        {"an empty --dir=", "", "D:\\Old", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, engine::decideFolder({c.switchDir, c.recordedDir, def})) << c.name;
}

TEST(FolderDecision, BrowseAppendsTheProductFolderUnlessPicked) {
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
    for (const Case& c : cases) EXPECT_EQ(c.expected, engine::withProductFolder(c.chosen)) << c.chosen;
}

}   // namespace
