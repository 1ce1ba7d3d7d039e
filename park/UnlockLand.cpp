/*
 * Payment and build calls have empty bodies, and the price calculations return zero whatever
 * amount is passed in.
 */
#include "park/UnlockLand.h"

void UnlockLand::Start() {}

void UnlockLand::ReceiveMoneyFromPlayer() {}

int UnlockLand::DeductionFormula(int) { return 0; }

float UnlockLand::CalculateMoney() { return 0.0f; }

float UnlockLand::GetRemainingShopPrice() { return 0.0f; }

void UnlockLand::ConvertDollars() {}

void UnlockLand::Build() {}

void UnlockLand::DestroyParticle() {}
