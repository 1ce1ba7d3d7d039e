// Launching the real park scene in a test, the way a device does: the advertising manager kept
// from the boot scene when asked for, a saved state past the tutorial, then the park built.
#pragma once
#include <algorithm>
#include <string_view>
#include <vector>

#include "content/Scenes.h"
#include "engine/Prefs.h"
#include "engine/World.h"
#include "park/visitors/NpcController.h"
#include "park/core/ParkManager.h"
#include "park/counters/RideManager.h"
#include "park/counters/TicketCounter.h"
#include "park/unlocks/UnlockManager.h"
#include "sdk/Analytics.h"
#include "services/AdmobManager.h"

namespace park_test {

/// Saved state of a player past the tutorial: the park (not a boat level) comes first.
inline void SetPastTheTutorial() {
    engine::Prefs::SetInt("Tutorial", 1);
    engine::Prefs::SetInt("Gameplay", 1);
}

/// An advertising manager that survives the scene load, as the boot scene's does, with its
/// analytics already up (its dependency check finished during the boot scene).
inline void KeepAdvertisingManager(engine::World& world) {
    engine::SceneObject* ads = world.CreateObject("AdmobManager");
    auto* manager = ads->AddComponent<AdmobManager>();
    world.KeepAcrossLoads(ads);
    manager->FireBaseInitialization();
    sdk::Analytics::CompleteChecks();
}

/// Registers the scenes (once per world) and builds the park; returns its manager.
inline ParkManager* LoadPark(engine::World& world) {
    if (world.ActiveSceneIndex() < 0) {
        sdk::Analytics::ClearSentEvents();
        RegisterScenes(world);
    }
    world.LoadSceneNow(content::kParkScene);
    return ParkManager::instance.Get();
}

/// The shown ticket counter whose object is called `name`; null when there is none.
inline TicketCounter* FindCounter(engine::World& world, std::string_view name) {
    for (TicketCounter* c : world.FindAll<TicketCounter>())
        if (c->gameObject()->name == name) return c;
    return nullptr;
}

/// Hires the manager of `counter` through its spot, as buying it does; false without a spot.
inline bool HireManagerAt(engine::World& world, TicketCounter* counter) {
    for (UnlockManager* spot : world.FindAll<UnlockManager>())
        if (spot->ticketCounter.Get() == counter) {
            spot->Build();
            return counter->ManagerAvailable;
        }
    return false;
}

/// Sends `count` visitors from the park's first template to `counter` the way the park does
/// (admitted by a gate, or sent to a ride counter with a place reserved), 0.3 s apart so the line
/// keeps their order, and steps until each stands on its line spot (at most 15 s).
inline std::vector<NpcController*> QueueVisitors(engine::World& world, ParkManager& park, TicketCounter* counter,
                                                 int count) {
    std::vector<NpcController*> visitors;
    const engine::Vec3 near = counter->TicketLinePos->transform().Position() + engine::Vec3{0.0f, 0.0f, -1.0f};
    for (int i = 0; i < count; ++i) {
        auto* v = engine::Instantiate(park.Npcs.front().Get())->GetComponent<NpcController>();
        v->transform()->SetPosition(near);
        if (counter->isRide) {
            RideManager* ride = counter->rideManager.Get();
            const auto& counters = ride->AvailableRidesTicketCounter;
            v->CurrentAssignedRide = ride;
            v->randomCounterNo = static_cast<int>(
                std::find(counters.begin(), counters.end(), engine::Handle<TicketCounter>(counter)) - counters.begin());
            v->GoToRide();
        } else {
            v->EnableAiComponents();
            counter->AvailablitingCheck(v->gameObject());
        }
        visitors.push_back(v);
        world.RunFor(0.3);
    }
    for (int i = 0; i < 900; ++i) {
        if (std::all_of(visitors.begin(), visitors.end(), [](const NpcController* v) { return v->inQueue; })) break;
        world.Step();
    }
    return visitors;
}

}  // namespace park_test
