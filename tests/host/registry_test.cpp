// The registration record's values and size, worked out without a registry.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/installation/registry.hpp"
#include "engine/product/versions.hpp"
#include "product.h"   // the expected version and publisher: the build settings

using engine::regValue;

namespace {
regValue sz(const char* name, const char* text) { return {name, false, text, 0}; }
regValue dw(const char* name, std::uint32_t n) { return {name, true, "", n}; }
}   // namespace

namespace engine {
void PrintTo(const regValue& v, std::ostream* o) {
    *o << v.name << (v.dword ? " DWORD " + std::to_string(v.number) : " SZ '" + v.text + "'");
}
}   // namespace engine

TEST(RegistryValues, TenInOrderWithTheFolderUncleanedInInstallLocationOnly) {
    std::vector<regValue> want = {
        sz("DisplayName", "Orvik-gauge仪表"),
        sz("DisplayIcon", "D:\\Apps\\Gauge\\Orvik-gauge仪表.exe,0"),
        sz("Publisher", ORVIK_PUBLISHER),
        sz("InstallLocation", "D:\\Apps\\Gauge\\"),
        sz("UninstallString", "\"D:\\Apps\\Gauge\\卸载.exe\" --uninstall"),
        sz("QuietUninstallString", "\"D:\\Apps\\Gauge\\卸载.exe\" --uninstall --quiet"),
        sz("DisplayVersion", ORVIK_VERSION),
        dw("NoModify", 1),
        dw("NoRepair", 1),
        dw("EstimatedSize", 14786),
    };
    EXPECT_EQ(want, engine::uninstallValues("D:\\Apps\\Gauge\\", 14786));

    // a folder given with forward slashes and a dot stays as given where it is quoted raw
    auto v = engine::uninstallValues("C:/Users/Ann/./Orvik-gauge仪表", 1);
    EXPECT_EQ("C:/Users/Ann/./Orvik-gauge仪表", v[3].text);
    EXPECT_EQ("C:\\Users\\Ann\\Orvik-gauge仪表\\Orvik-gauge仪表.exe,0", v[1].text);
    EXPECT_EQ("\"C:\\Users\\Ann\\Orvik-gauge仪表\\卸载.exe\" --uninstall", v[4].text);
    EXPECT_EQ("\"C:\\Users\\Ann\\Orvik-gauge仪表\\卸载.exe\" --uninstall --quiet", v[5].text);
}

TEST(RegistryValues, SizesRoundUpToWholeKiB) {
    struct {
        std::uint64_t bytes;
        std::uint32_t kib;
    } cases[] = {
        {0, 0},
        {1, 1},
        {1023, 1},
        {1024, 1},
        {1025, 2},
        {6581248, 6427},
        {8559616, 8359},
        {std::uint64_t(0xFFFFFFFF) * 1024, 0xFFFFFFFF},
        {std::uint64_t(1) << 42, 0},   // 2^32 KiB is cut to 32 bits
        {(std::uint64_t(1) << 42) + 1, 1},
        {~std::uint64_t(0), 0},   // no overflow of n + 1023 near 2^64
    };
    for (auto c : cases) EXPECT_EQ(c.kib, engine::ceilKiB(c.bytes)) << c.bytes;
}

TEST(RegistryValues, EstimatedSizeAddsBothPartsModulo2To32) {
    EXPECT_EQ(14786u, engine::estimatedSize(6581248, 8559616));
    EXPECT_EQ(6427u, engine::estimatedSize(6581248, 0));
    EXPECT_EQ(3u, engine::estimatedSize(1024, 1025));
    EXPECT_EQ(1u, engine::estimatedSize(std::uint64_t(0xFFFFFFFF) * 1024, 2048));   // wraps past 2^32
    EXPECT_EQ(0xFFFFFFFFu, engine::estimatedSize(std::uint64_t(0xFFFFFFFE) * 1024, 1));
}

// A downgrade is told only of a recorded version that is a version and is later than ours.
TEST(RegistryValues, LaterVersionNumberByNumber) {
    struct {
        const char* recorded;
        const char* ours;
        bool later;
    } cases[] = {
        {"2.0.1", "2.0.0", true}, {"2.0.0", "2.0.1", false},  {"2.0.0", "2.0.0", false},
        {"2.0", "2.0.0", false},  {"2.0.0.1", "2.0", true},   {"10.0", "9.9.9", true},   // numbers, not text
        {"1.10", "1.9", true},    {"未知", "1.0", false},     {"", "1.0", false},
        {"2.0.", "1.0", false},   {"2..0", "1.0", false},     {"2.0.0.0.1", "1.0", false},
        {"65536", "1.0", false},  {"2.0-beta", "1.0", false}, {" 2.0", "1.0", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.later, engine::isLaterVersion(c.recorded, c.ours)) << c.recorded << " over " << c.ours;
}
