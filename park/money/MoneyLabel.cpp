#include "park/money/MoneyLabel.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// A single-precision quotient written with one decimal: first rounded to 7 significant digits,
// then to one decimal with halves away from zero (1.05f is 1.0499999523, yet shows "1.1").
std::string OneDecimal(float value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6e", static_cast<double>(value));
    // buf is "d.dddddde±XX": seven significant digits and a decimal exponent.
    int64_t mantissa = 0;
    for (const char* p = buf; *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') mantissa = mantissa * 10 + (*p - '0');
    int exponent = std::atoi(std::strchr(buf, 'e') + 1);
    // value = mantissa * 10^(exponent - 6); tenths = mantissa * 10^(exponent - 5).
    int shift = exponent - 5;
    int64_t tenths = mantissa;
    if (shift >= 0) {
        for (int i = 0; i < shift; ++i) tenths *= 10;
    } else {
        int64_t divisor = 1;
        for (int i = 0; i < -shift && divisor <= INT64_C(1000000000000); ++i) divisor *= 10;
        tenths = (mantissa + divisor / 2) / divisor;
    }
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}
}  // namespace

std::string FormatMoneyLabel(int amount, bool withDollarSign) {
    std::string sign = withDollarSign ? "$" : "";
    if (amount >= 1'000'000'000) return sign + OneDecimal(static_cast<float>(amount) / 1'000'000'000.0f) + "B";
    if (amount >= 1'000'000) return sign + OneDecimal(static_cast<float>(amount) / 1'000'000.0f) + "M";
    if (amount > 1000) return sign + OneDecimal(static_cast<float>(amount) / 1000.0f) + "K";
    return sign + std::to_string(amount);
}
