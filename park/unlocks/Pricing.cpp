/*
 * Does the arithmetic of paying off a price in bills, clamping every payment and guarding
 * divisions and conversions against out-of-range input.
 */
#include "park/unlocks/Pricing.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "park/core/GameConstants.h"

namespace pricing {
namespace {
constexpr int kBill = GameConstants::DollarPrice;
constexpr int kRichPayer = 376;  // money from which a tick takes more than one bill
// Dividing first drops the remainder, so multiplying back cannot overflow.
constexpr int kLargestPrice = std::numeric_limits<int>::max() / kBill * kBill;
}  // namespace

int BillsPerTick(int remainingDollars) {
    return remainingDollars >= 1000 && remainingDollars <= 999'999'999 ? 15 : 1;
}

int TickPayment(int money, int remainingDollars) {
    const int amount = money >= kRichPayer ? kBill * BillsPerTick(remainingDollars) : kBill;
    // The smallest of the three wins: 75 offered against 40 left pays 40. Negative money or price
    // gives 0.
    return std::max(std::min({amount, remainingDollars, money}), 0);
}

float PaidFraction(int remainingDollars, int priceDollars) {
    if (priceDollars <= 0) return 1.0f;
    return std::fabs(1.0f - static_cast<float>(remainingDollars) / static_cast<float>(priceDollars));
}

int WholeBillPrice(double savedDollars) {
    if (!std::isfinite(savedDollars) || savedDollars <= 0.0) return 0;
    const double dollars = std::round(savedDollars / kBill) * kBill;
    // Compared while still a double, because casting a value beyond int's range is undefined.
    return dollars >= kLargestPrice ? kLargestPrice : static_cast<int>(dollars);
}

}  // namespace pricing
