/*
 * Ends a boat run when the ship enters the finish trigger. OnTriggerEnter logs the completion, may
 * shorten the interstitial interval, halts the ship through the level controller and then, given a
 * park manager, ends the boat scene before it sends the passengers and the buffer on their way.
 * The `once` flag blocks further entries until OnDisable clears it for the next play.
 */
#include "boat/FinishStop.h"

#include <string>

#include "boat/BoatLevel.h"
#include "boat/BoatSceneManager.h"
#include "boat/ShipManager.h"
#include "engine/Log.h"
#include "engine/UI.h"
#include "engine/physics/Collider.h"
#include "park/core/GameConstants.h"
#include "park/core/ParkManager.h"
#include "park/core/SceneNames.h"
#include "services/Advertising.h"

namespace {
// The interstitial interval shortens after each level but the first, down to this floor.
constexpr float kIntervalFloor = 60.0f;
constexpr float kIntervalCut = 20.0f;
}  // namespace

void FinishStop::OnTriggerEnter(engine::Collider* other) {
    if (other == nullptr || !other->gameObject()->CompareTag(Tags::Ship) || once) return;
    // Set ahead of the early return below, so a finish without a park manager is used up too.
    once = true;
    BoatSceneManager* boat = BoatSceneManager::instance.Get();
    const BoatLevel* level = boat != nullptr ? boat->CurrentLevel.Get() : nullptr;
    Advertising::LogEvent((level != nullptr ? level->gameObject()->name : std::string()) + "_boat_complete");

    // From 120 the interval goes to 100, 80 and 60 and stays there, since 60 is not above the
    // floor.
    const float interval = GameConstants::GetRemoteWaitTime();
    if (interval > kIntervalFloor && GameConstants::GetLevelNoUnlock() != 0)
        GameConstants::SetRemoteWaitTime(interval - kIntervalCut);

    if (engine::AudioSource* horn = BoatArrival.Get()) horn->Play();
    if (boat != nullptr) {
        if (engine::SplineFollower* route = boat->mSplineController.Get()) route->SetEnabled(false);
        if (engine::Canvas* hud = boat->BoatSceneHud.Get()) hud->SetEnabled(false);
    } else {
        engine::Log::Warning("boat", "finish without a boat level controller; the ship is not stopped");
    }

    ParkManager* park = ParkManager::instance.Get();
    if (park == nullptr) {
        engine::Log::Error("boat", "finish without a park manager; the passengers stay aboard");
        return;
    }
    park->EndBoatScene();
    if (ShipManager* ship = other->gameObject()->GetComponent<ShipManager>())
        ship->MoveTowardsFinishPoint();
    else
        engine::Log::Warning("boat", other->gameObject()->name + " reached the finish without a ship manager");
    park->StartTowardsParkBuffer();
}

void FinishStop::OnDisable() { once = false; }
