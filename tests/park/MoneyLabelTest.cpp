/*
 * Checks how money amounts turn into short labels at the edges of the bands: plain digits up to
 * 1000, then one decimal with K, M or B, with or without the dollar sign.
 */
#include <gtest/gtest.h>

#include <limits>

#include "park/money/MoneyLabel.h"

TEST(MoneyLabel, BandsAndSinglePrecisionRounding) {
    struct Case {
        int amount;
        const char* label;
    };
    // The band is chosen from the amount before rounding, so 999,999 stays in K and reads 1000.0K
    // instead of 1.0M. Negative amounts keep plain digits however large they are.
    const Case cases[] = {
        {0, "$0"},
        {999, "$999"},
        {1000, "$1000"},  // exactly 1000 stays a whole amount
        {1001, "$1.0K"},
        {1050, "$1.1K"},  // 1.05f is just below 1.05, yet rounds up after 7 significant digits
        {1250, "$1.3K"},  // halves away from zero
        {1949, "$1.9K"},
        {999'999, "$1000.0K"},
        {1'000'000, "$1.0M"},
        {10'000'000, "$10.0M"},
        {10'000'001, "$10.0M"},
        {25'000'000, "$25.0M"},
        {999'999'999, "$1000.0M"},
        {1'000'000'000, "$1.0B"},
        {std::numeric_limits<int>::max(), "$2.1B"},
        {-5, "$-5"},
        {-250'000, "$-250000"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatMoneyLabel(c.amount), c.label) << c.amount;
}

TEST(MoneyLabel, PriceLabelsUseTheSameBandsWithoutTheSign) {
    EXPECT_EQ(FormatMoneyLabel(400, false), "400");
    EXPECT_EQ(FormatMoneyLabel(2500, false), "2.5K");
    EXPECT_EQ(FormatMoneyLabel(1'500'000, false), "1.5M");
}
