#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "park/unlocks/Pricing.h"

TEST(Pricing, ATickTakesFifteenBillsInTheThousandsAndMillionsGroupsOnlyFromRichMoney) {
    struct Case {
        int money;
        int remaining;
        int expectedDollars;
    };
    const Case cases[] = {
        {380, 100'000, 75},          // rich money, thousands group
        {376, 1'000, 75},            // both thresholds exactly
        {375, 100'000, 5},           // below 376 dollars one bill at a time
        {400, 995, 5},               // below the thousands group
        {400, 999'999'999, 75},      // the top of the millions group
        {400, 1'000'000'000, 5},     // ten digits: one bill
        {10'000, 3, 3},              // never more than the price (one off the bill grid)
        {5, 100, 5},                 // the last bill
        {0, 100, 0},                 // no money, no payment
        {-20, 100, 0},               // a negative balance pays nothing
        {1'000, 0, 0},               // nothing left to pay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("money " + std::to_string(c.money) + ", remaining " + std::to_string(c.remaining));
        EXPECT_EQ(pricing::TickPayment(c.money, c.remaining), c.expectedDollars);
    }
    const int bills[][2] = {{-5, 1}, {0, 1}, {999, 1}, {1'000, 15}, {2'500'000, 15}, {1'000'000'000, 1}};
    for (const auto& [remaining, expected] : bills) EXPECT_EQ(pricing::BillsPerTick(remaining), expected) << remaining;
}

TEST(Pricing, ThePaidFractionRunsFromZeroToOneAndAFreeSurfaceIsPaid) {
    struct Case {
        int remaining;
        int price;
        float expected;
    };
    const Case cases[] = {
        {1'000, 1'000, 0.0f}, {750, 1'000, 0.25f}, {0, 1'000, 1.0f},
        {1'500, 1'000, 0.5f},  // a saved remainder above the price counts as paid distance too
        {0, 0, 1.0f},         {100, -5, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(pricing::PaidFraction(c.remaining, c.price), c.expected) << c.remaining << " of " << c.price;
}

TEST(Pricing, SavedPricesComeBackAsWholeBillsNeverNegativeNeverPastInt) {
    const int largest = std::numeric_limits<int>::max() / 5 * 5;
    struct Case {
        double saved;
        int expected;
    };
    const Case cases[] = {
        {1'000.0, 1'000}, {1'002.0, 1'000}, {1'003.0, 1'005}, {2.4, 0},     {2.5, 5},
        {0.0, 0},         {-50.0, 0},       {1e12, largest},  {std::nan(""), 0},
        {static_cast<double>(std::numeric_limits<int>::max()), largest},
    };
    for (const Case& c : cases) EXPECT_EQ(pricing::WholeBillPrice(c.saved), c.expected) << c.saved;
}
