/*
 * Gives the counter's frame, trigger and entry-spot calls empty bodies, so calling them changes
 * nothing, while the two methods that return an engine::Sequence hand back a value-initialised one
 * to which no step has been added.
 */
#include "park/TicketCounter.h"

void TicketCounter::Start() {}

void TicketCounter::Update() {}

void TicketCounter::OnTriggerEnter(engine::Collider*) {}

void TicketCounter::OnTriggerExit(engine::Collider*) {}

void TicketCounter::AvailablitingCheck(engine::SceneObject*) {}

engine::Sequence TicketCounter::ReleasePosition() { return {}; }

void TicketCounter::GenerateMoney(int) {}

void TicketCounter::EntrySpotIsEmpty() {}

void TicketCounter::DelayedEntrySpotIsEmpty() {}

void TicketCounter::DelayGoToDeperturePointForOnboarding() {}

void TicketCounter::GoToDeperturePointForOnboarding() {}

engine::Sequence TicketCounter::TurnOnThirdPersonController() { return {}; }
