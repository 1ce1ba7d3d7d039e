// The one rule for money labels: the HUD's money counter ("$" first) and the unlock surfaces'
// price labels (no "$") show whole amounts up to 1000 and one decimal with K, M or B above.
#pragma once
#include <string>

/// "$999", "$1000", "$1.1K", "$25.0M", "$2.5B", "$-5"; without the sign when `withDollarSign` is false.
std::string FormatMoneyLabel(int amount, bool withDollarSign = true);
