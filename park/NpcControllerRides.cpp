/*
 * Defines the ride part of NpcController; the void calls have empty bodies.
 */
#include "park/NpcController.h"

void NpcController::EnterPark(TicketCounter*) {}

void NpcController::StartRide(TicketCounter*) {}

// The result is null on each call, so a caller must check it before use.
RideManager* NpcController::ChooseRide() { return nullptr; }

// The weights are not read: the result is 0 even for an empty list, where 0 is not a valid index.
int NpcController::WeightedRandom(const std::vector<float>&) { return 0; }

void NpcController::RidesCounterManager() {}

void NpcController::NextRide() {}

void NpcController::HoldThings() {}

void NpcController::EndRide() {}

void NpcController::EndActivity() {}

engine::Sequence NpcController::RidingSequence() { return {}; }

engine::Sequence NpcController::ActivitySequence() { return {}; }
