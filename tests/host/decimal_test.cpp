/*
 * Checks platform::decimal and platform::hex against one table of numbers, widths and expected
 * texts, with hex read in both letter cases.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/decimal.hpp"

using platform::letters;

// Zero-padding fills up to the width and never cuts a longer number.
TEST(Numbers, DecimalAndHexDigitsPaddedToTheirWidth) {
    struct {
        std::uint64_t n;
        // One width serves both bases and counts digits, not value: 255 at width 2 fits as "ff"
        // but runs to three digits as "255".
        std::size_t width;
        const char *decimal, *lower, *upper;
    } cases[] = {
        {0, 1, "0", "0", "0"},
        {0, 4, "0000", "0000", "0000"},
        {9, 1, "9", "9", "9"},
        {10, 1, "10", "a", "A"},
        {255, 2, "255", "ff", "FF"},
        {255, 4, "0255", "00ff", "00FF"},
        {7, 3, "007", "007", "007"},
        {2024, 2, "2024", "7e8", "7E8"},
        {0x2028, 4, "8232", "2028", "2028"},
        {0xCBF43926, 8, "3421780262", "cbf43926", "CBF43926"},
        {UINT64_MAX, 1, "18446744073709551615", "ffffffffffffffff", "FFFFFFFFFFFFFFFF"},
        {std::uint64_t(1) << 60, 16, "1152921504606846976", "1000000000000000", "1000000000000000"},
    };
    for (const auto& c : cases) {
        // Names the row in a failure's message; the decimal texts differ in every row, even for 0
        // at widths 1 and 4.
        SCOPED_TRACE(c.decimal);
        EXPECT_EQ(c.decimal, platform::decimal(c.n, c.width));
        EXPECT_EQ(c.lower, platform::hex(c.n, c.width));
        EXPECT_EQ(c.upper, platform::hex(c.n, c.width, letters::upper));
    }
    EXPECT_EQ("42", platform::decimal(42));   // no width: the digits alone
}
