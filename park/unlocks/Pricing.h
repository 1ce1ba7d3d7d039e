// The price rules shared by the unlock surfaces: how many dollars one paying tick moves, the paid
// fraction shown on a surface's bar, and a saved price brought back to whole bills. Pure
// functions of their arguments; the surfaces keep the prices and the saved keys.
#pragma once

namespace pricing {

/// Bills one tick takes from a remaining price of `remainingDollars`: 15 from 1,000 to
/// 999,999,999 (the thousands and millions groups), else 1 (zero and negatives included).
[[nodiscard]] int BillsPerTick(int remainingDollars);

/// Dollars one tick moves from money `money` to a remaining price `remainingDollars`: a bill, or
/// BillsPerTick bills from 376 dollars of money up; never more than the price or the money.
[[nodiscard]] int TickPayment(int money, int remainingDollars);

/// The paid share |1 - remaining / price| shown on a surface's bar; 1 for a price of 0 or less.
[[nodiscard]] float PaidFraction(int remainingDollars, int priceDollars);

/// A saved price as whole dollars: rounded to the nearest bill, never below 0 (not-a-number
/// included), never past the largest whole-bill int.
[[nodiscard]] int WholeBillPrice(double savedDollars);

}  // namespace pricing
