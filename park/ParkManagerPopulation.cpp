/*
 * Defines the crowd part of ParkManager: gate and ride queues, the inside buffer and the visitor
 * count. The void calls have empty bodies and the sequences end without waiting, so no list or
 * counter changes here.
 */
#include "park/ParkManager.h"

void ParkManager::InstantiateNPC() {}

void ParkManager::StartTowardsParkBuffer() {}

void ParkManager::AssignNpcOnGateQueueCreating() {}

engine::Sequence ParkManager::StartTowardsPark() { co_return; }

void ParkManager::CalculateTypesOfNpcs() {}

void ParkManager::CalculateTypesOfNpcsOfInsideBuffer() {}

engine::Sequence ParkManager::InstantiateNpcInsideBuffer() { co_return; }

void ParkManager::ChooseRideForNpcsInsideBuffer() {}

// Takes a Handle by value where the plain calls take raw pointers; the unnamed parameter is not
// read.
engine::Sequence ParkManager::AssignRidesToNpcInBuffer(engine::Handle<RideManager>) { co_return; }

void ParkManager::AssignNpcOnRideQueueCreating(RideManager*, TicketCounter*) {}

// The second handle alone tells this overload from the one above; both end at once.
engine::Sequence ParkManager::AssignRidesToNpcInBuffer(engine::Handle<RideManager>, engine::Handle<TicketCounter>) {
    co_return;
}

void ParkManager::SeatIsEmptyInRide(TicketCounter*) {}

void ParkManager::QueueIsEmptyInRide(RideManager*, TicketCounter*) {}

void ParkManager::AddToInsideBuffer(NpcController*) {}

void ParkManager::RemoveFromInsideBuffer(NpcController*) {}

void ParkManager::ShowTotalNpcInPark() {}

void ParkManager::HideMainGateCounter() {}

void ParkManager::ShowMainGateCounter() {}

void ParkManager::EnterPark(NpcController*) {}

engine::Sequence ParkManager::EnableNpc(engine::Handle<NpcController>) { co_return; }
