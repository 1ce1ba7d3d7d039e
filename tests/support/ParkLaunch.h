// Launching the real park scene in a test, the way a device does: the advertising manager kept
// from the boot scene when asked for, a saved state past the tutorial, then the park built.
#pragma once
#include <string_view>

#include "content/Scenes.h"
#include "engine/Prefs.h"
#include "engine/World.h"
#include "park/ParkManager.h"
#include "park/TicketCounter.h"
#include "sdk/Analytics.h"
#include "services/AdmobManager.h"

namespace park_test {

/// Saved state of a player past the tutorial: the park (not a boat level) comes first.
inline void SetPastTheTutorial() {
    engine::Prefs::SetInt("Tutorial", 1);
    engine::Prefs::SetInt("Gameplay", 1);
}

/// An advertising manager that survives the scene load, as the boot scene's does.
inline void KeepAdvertisingManager(engine::World& world) {
    engine::SceneObject* ads = world.CreateObject("AdmobManager");
    ads->AddComponent<AdmobManager>();
    world.KeepAcrossLoads(ads);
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

}  // namespace park_test
