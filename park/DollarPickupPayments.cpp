// Paying at unlock surfaces and hiring managers; the contact handlers also route the zone
// offers of DollarPickupZones.cpp.
#include "park/DollarPickup.h"

void DollarPickup::OnTriggerEnter(engine::Collider*) {}

void DollarPickup::OnTriggerStay(engine::Collider*) {}

void DollarPickup::OnTriggerExit(engine::Collider*) {}

engine::Sequence DollarPickup::EnterZone(engine::Handle<engine::Collider>) { return {}; }

engine::Sequence DollarPickup::StayInZone(engine::Handle<engine::Collider>) { return {}; }

void DollarPickup::UnlockSurface() {}

void DollarPickup::UnlockQueue() {}

void DollarPickup::CallManager() {}
