/*
 * Paying for, building and unlocking a queue run empty bodies, and the amount and price
 * calculations return zero for every input.
 */
#include "park/UnlockQueue.h"

void UnlockQueue::Start() {}

void UnlockQueue::ReceiveMoneyFromPlayer() {}

int UnlockQueue::DeductionFormulaForQueue(int) { return 0; }

float UnlockQueue::CalculateMoney() { return 0.0f; }

int UnlockQueue::GetRemainingQueuePrice() { return 0; }

void UnlockQueue::ConvertDollars() {}

void UnlockQueue::Build() {}

void UnlockQueue::UnlockQueueSegment() {}
